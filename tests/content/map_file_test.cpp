/*
 * Checks the map reader on three kinds of input: the committed maps, a test map rich in features,
 * and small documents built in memory. Those documents start from Minimal(), gain or lose a few
 * fields, and are turned back into text for ParseMapFile, so the parsing of the text is exercised
 * too. A result carries either a map or faults that name the file, the place in the document and
 * the reason, and the broken cases pin those texts down. The folder tests write real files and
 * check which maps survive and what is said about the rest.
 */
#include "content/map_file.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <set>
#include <fstream>
#include <nlohmann/json.hpp>

#include "content/data_paths.h"
#include "content/map_scenes.h"
#include "data/test_map_folder.h"

namespace {

using nlohmann::json;

// The smallest map the game accepts: an id and a free-ride spawn.
json Minimal() { return json{{"id", 3}, {"free_spawn", {{"at", {0, 10}}}}}; }

// One fault per line, and an empty text for an empty list. Searching the joined text lets a test
// look for one fault without depending on how many there are or on their order.
std::string Joined(const std::vector<std::string>& faults) {
  std::string all;
  for (const auto& f : faults) all += f + "\n";
  return all;
}

TEST(MapFile, EveryCommittedMapReadsWithoutFault) {
  const content::MapFolder folder = content::ReadMapFolder(content::DataDir() + "/maps");
  EXPECT_TRUE(folder.faults.empty()) << Joined(folder.faults);
  // Without this, a folder that gave neither maps nor faults would pass.
  ASSERT_FALSE(folder.maps.empty());
}

// The pool puts a car down on any lane node and the car keeps the speed zone of its last
// life until a node names one, so every lane node names its lane's zone (corner nodes
// across a junction, named "x_...", lead straight to a lane's first node).
TEST(MapFile, EveryLaneNodeOfTheCommittedMapsNamesOneSpeedZone) {
  const content::MapFolder folder = content::ReadMapFolder(content::DataDir() + "/maps");
  // The loops below check nothing when no map was read, so that has to fail here.
  ASSERT_FALSE(folder.maps.empty());
  for (const content::MapSpec& map : folder.maps)
    for (const content::WaypointSpec& w : map.network.waypoints) {
      // rfind with start position 0 can match only at the very beginning, so this is a prefix
      // test: "x_a" is skipped, "lane_x_1" is not.
      if (w.name.rfind("x_", 0) == 0) continue;
      // Adds the three flags as numbers. A node with no zone gives 0, one that is both low and
      // highway gives 2, and both fail.
      EXPECT_EQ(int{w.low_speed_start} + int{w.normal_speed_start} + int{w.highway_start}, 1)
          << map.source << ": waypoint " << w.name;
    }
}

TEST(MapFile, TheTestMapHasItsLevelsAndEveryRuleZoneKind) {
  const content::MapReadResult r =
      content::ReadMapFile(test_data::TestMapFile());
  ASSERT_TRUE(r.map) << Joined(r.faults);
  const content::MapSpec& m = *r.map;
  ASSERT_EQ(m.levels.size(), 5u);
  for (int route = 0; route < 5; ++route) {
    SCOPED_TRACE(route);
    // Levels are looked up by index here, so this also requires them to be in route order, without
    // gaps.
    EXPECT_EQ(m.levels[route].route, route);
    EXPECT_TRUE(m.levels[route].finish);
    EXPECT_GE(m.levels[route].gps.size(), 2u);
  }
  EXPECT_TRUE(m.levels[4].exam);
  ASSERT_TRUE(m.multiplayer);
  EXPECT_EQ(m.multiplayer->start_points.size(), 8u);

  // A zone can sit in three places: on the map, in the road network or in a level. The tags of all
  // three go into one set, so a tag counts wherever it is used.
  std::set<std::string> tags;
  for (const auto& z : m.zones) tags.insert(z.tag);
  for (const auto& z : m.network.zones) tags.insert(z.tag);
  for (const auto& l : m.levels)
    for (const auto& z : l.zones) tags.insert(z.tag);
  for (const char* tag : {"limit30", "limit50", "limit70", "limit_end", "stop", "SpeedCam",
                          "linie_continua", "tunnel_lights", "interzis", "StartMileCounter",
                          "StopMileCounter", "blinkerLeft", "blinkerRight", "reverse_park",
                          "tutorial"})
    EXPECT_TRUE(tags.count(tag)) << tag;
  EXPECT_FALSE(m.network.traffic_lights.empty());
  EXPECT_FALSE(m.network.pedestrian_crossings.empty());
  EXPECT_FALSE(m.network.railway_crossings.empty());
  EXPECT_FALSE(m.network.barriers.empty());
  EXPECT_FALSE(m.network.one_way_entries.empty());
  EXPECT_FALSE(m.fuel_points.empty());
  EXPECT_FALSE(m.coins.empty());
  EXPECT_FALSE(m.puddles.empty());
}

TEST(MapFile, AGoodFileKeepsItsValues) {
  json doc = Minimal();
  doc["drive_side"] = "left";
  // In nlohmann's brace lists, a list whose entries are all pairs starting with a text becomes an
  // object, and other lists become arrays. So the {"name", "r"} pairs make one road object, while
  // {0, 0} stays a point, and the outermost braces make the list of roads.
  doc["roads"] = {{{"name", "r"}, {"points", {{0, 0}, {0, -100, 5}}}, {"width", 6}}};
  doc["levels"] = {{{"route", 2},
                    {"spawn", {{"at", {1, 2}}, {"yaw", 90}}},
                    {"weather", "snowy"},
                    {"hour", 20.5},
                    {"finish", {{"name", "f"}, {"at", {0, -90}}}}}};
  // The second argument is only the name that faults are reported under; the document comes from
  // the first one and no file is opened.
  const content::MapReadResult r = content::ParseMapFile(doc.dump(), "m.json");
  ASSERT_TRUE(r.map) << Joined(r.faults);
  EXPECT_TRUE(r.map->drive_left);
  ASSERT_EQ(r.map->roads.size(), 1u);
  EXPECT_FLOAT_EQ(r.map->roads[0].points[1].y, -100);
  EXPECT_FLOAT_EQ(r.map->roads[0].points[1].z, 5);  // [x, y, z]
  EXPECT_FLOAT_EQ(r.map->roads[0].points[0].z, 0);  // [x, z]
  const content::LevelSpec& l = r.map->levels[0];
  // "snowy" is stored as a number: its place, counted from 0, in the order sunny, foggy, rainy,
  // snowy.
  EXPECT_EQ(l.weather, 3);
  EXPECT_FLOAT_EQ(l.hour, 20.5f);
  EXPECT_FLOAT_EQ(l.spawn.yaw, 90);
  EXPECT_FLOAT_EQ(l.spawn.at.z, 2);
  ASSERT_TRUE(l.finish);
  // The document gives the finish only a name and a position, so this tag was filled in by the
  // reader.
  EXPECT_EQ(l.finish->tag, "finish_point");
}

// Each broken document is refused with a fault naming the place and the reason.
struct BrokenCase {
  // Also becomes the name of the test, once the generator at the end of the suite has replaced the
  // characters that gtest does not allow.
  const char* what;
  // Applied to a fresh Minimal(), which is valid by itself, so the change alone is to blame for
  // the refusal.
  std::function<void(json&)> change;
  const char* expected;  // part of the fault text
};

// Adds nothing of its own; it exists to give TEST_P access to the case through GetParam().
class BrokenMapFile : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenMapFile, IsRefusedNamingThePlaceAndTheReason) {
  json doc = Minimal();
  GetParam().change(doc);
  const content::MapReadResult r = content::ParseMapFile(doc.dump(), "broken.json");
  EXPECT_FALSE(r.map);
  const std::string all = Joined(r.faults);
  // The file name and the expected text are looked for separately, so a document may raise further
  // faults without failing the case.
  EXPECT_NE(all.find("broken.json: "), std::string::npos) << all;
  EXPECT_NE(all.find(GetParam().expected), std::string::npos) << all;
}

// The expected texts spell out the path to the faulty value, with list indexes counted from 0. A
// value given twice is reported at its second appearance, so the first one stays unmentioned.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenMapFile,
    ::testing::Values(
        BrokenCase{"no id", [](json& d) { d.erase("id"); }, "id: is missing"},
        BrokenCase{"id out of range", [](json& d) { d["id"] = 25; }, "id: 25 is outside 0 to 19"},
        BrokenCase{"id as text", [](json& d) { d["id"] = "3"; }, "id: expected a whole number"},
        BrokenCase{"no spawn", [](json& d) { d.erase("free_spawn"); }, "free_spawn: is missing"},
        BrokenCase{"bad point", [](json& d) { d["free_spawn"]["at"] = {1}; },
                   "free_spawn.at: expected [x, z] or [x, y, z]"},
        BrokenCase{"far point", [](json& d) { d["free_spawn"]["at"] = {1e9, 0}; },
                   "free_spawn.at: expected numbers within 10000 m"},
        BrokenCase{"side", [](json& d) { d["drive_side"] = "middle"; }, "drive_side: expected left or right"},
        BrokenCase{"unknown tag",
                   [](json& d) { d["zones"] = {{{"name", "z"}, {"tag", "limit35"}, {"at", {0, 0}}}}; },
                   "zones[0].tag: 'limit35' is not a zone tag the game knows"},
        BrokenCase{"flat zone",
                   [](json& d) {
                     // Only the middle side is 0; one flat side is enough for a refusal.
                     d["zones"] = {{{"name", "z"}, {"tag", "stop"}, {"at", {0, 0}}, {"size", {4, 0, 2}}}};
                   },
                   "zones[0].size: every side must be above 0"},
        BrokenCase{"route twice",
                   [](json& d) {
                     // The two levels differ in nothing, and route 1 is allowed by itself; the
                     // repetition is the fault, reported at index 1.
                     d["levels"] = {{{"route", 1}, {"spawn", {{"at", {0, 0}}}}},
                                    {{"route", 1}, {"spawn", {{"at", {0, 0}}}}}};
                   },
                   "levels[1]: route 1 is given twice"},
        BrokenCase{"route out of range",
                   [](json& d) { d["levels"] = {{{"route", 5}, {"spawn", {{"at", {0, 0}}}}}}; },
                   "levels[0].route: 5 is outside 0 to 4"},
        BrokenCase{"weather",
                   [](json& d) {
                     d["levels"] = {{{"route", 0}, {"spawn", {{"at", {0, 0}}}}, {"weather", "hail"}}};
                   },
                   "levels[0].weather: expected sunny, foggy, rainy or snowy"},
        BrokenCase{"coin twice",
                   [](json& d) {
                     // Coin ids are shared between the map's own list and the lists of its levels,
                     // so 4 may not appear in both. The fault names the level's coin, not the
                     // map's.
                     d["coins"] = {{{"id", 4}, {"at", {0, 0}}}};
                     d["levels"] = {{{"route", 0},
                                     {"spawn", {{"at", {0, 0}}}},
                                     {"coins", {{{"id", 4}, {"at", {1, 1}}}}}}};
                   },
                   "levels[0].coins[0]: coin id 4 is used twice"},
        BrokenCase{"light without heads",
                   [](json& d) {
                     // json::array() writes an empty list. Bare braces would give null, and the
                     // case would then test a wrong type instead of a list with no heads.
                     d["network"] = {{"traffic_lights", {{{"name", "l"}, {"at", {0, 0}}, {"heads", json::array()}}}}};
                   },
                   "network.traffic_lights[0].heads: a traffic light needs at least one head"},
        BrokenCase{"green too short",
                   [](json& d) {
                     // The head is complete, so that the green time, 1 where at least 2 is needed,
                     // is the only thing wrong with the light.
                     d["network"] = {{"traffic_lights",
                                      {{{"name", "l"}, {"at", {0, 0}}, {"green_time", 1},
                                        {"heads", {{{"name", "h"}, {"stop_line", {{"at", {0, 0}}}}}}}}}}};
                   },
                   "network.traffic_lights[0].green_time: 1 is outside 2 to 600"},
        BrokenCase{"road of one point",
                   [](json& d) { d["roads"] = {{{"name", "r"}, {"points", {{0, 0}}}}}; },
                   "roads[0].points: expected a list of at least two points"},
        BrokenCase{"challenge level among the lessons",
                   [](json& d) {
                     // Route 3 would be accepted under "levels", which takes 0 to 4; the list it
                     // stands in is what makes it wrong.
                     d["challenge_levels"] = {{{"route", 3}, {"spawn", {{"at", {0, 0}}}}}};
                   },
                   "challenge_levels[0].route: a challenge level is route 99"},
        BrokenCase{"tram line of one point",
                   [](json& d) { d["trams"] = {{{"name", "t"}, {"line", {{0, 0}}}}}; },
                   "trams[0].line: expected a list of at least 2 points"},
        BrokenCase{"parked car named twice",
                   [](json& d) {
                     d["parked_cars"] = {{{"name", "p"}, {"at", {0, 0}}}, {{"name", "p"}, {"at", {5, 0}}}};
                   },
                   "parked_cars[1]: the name 'p' is used twice"},
        BrokenCase{"bike lane off the network",
                   [](json& d) { d["bike_waypoints"] = {"nowhere"}; },
                   "bike_waypoints[0]: 'nowhere' is not a waypoint of the network"},
        BrokenCase{"room without start points",
                   [](json& d) { d["multiplayer"] = json::object(); },
                   "multiplayer.start_points: a room needs start points"}),
    [](const auto& info) {
      // gtest takes only letters, digits and underscores in a test name, so "no id" becomes
      // "no_id". Two cases must not end up with the same name after this. The cast to unsigned
      // char is needed because isalnum is undefined for negative values.
      std::string name = info.param.what;
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

TEST(MapFile, TextThatIsNotAMapIsRefused) {
  // The first two are not JSON at all; the last two are valid JSON but not an object. Each must
  // give a single fault, with no further complaints about a missing id or spawn.
  for (const char* text : {"", "{", "[1, 2]", "\"map\""}) {
    SCOPED_TRACE(text);
    const content::MapReadResult r = content::ParseMapFile(text, "x.json");
    EXPECT_FALSE(r.map);
    ASSERT_EQ(r.faults.size(), 1u);
    EXPECT_EQ(r.faults[0].rfind("x.json: ", 0), 0u);
  }
}

TEST(MapFolder, LeavesOutBrokenFilesAndASecondFileWithTheSameId) {
  // The process id keeps test runs that go on at the same time out of each other's folder.
  const auto dir = std::filesystem::temp_directory_path() /
                   ("quillrun_maps_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto write = [&](const char* name, const std::string& text) {
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the folder is read.
    std::ofstream(dir / name) << text;
  };
  json a = Minimal(), b = Minimal(), c = Minimal();
  c["id"] = 4;
  write("a.json", a.dump());
  write("b.json", b.dump());  // the same id as a.json
  write("c.json", c.dump());
  write("d.json", "{ not json");
  write("notes.txt", "ignored");
  const content::MapFolder folder = content::ReadMapFolder(dir.string());
  // Removed before the checks, since a failing ASSERT leaves the test at once and would leave the
  // folder behind. The result is already in memory.
  std::filesystem::remove_all(dir);

  ASSERT_EQ(folder.maps.size(), 2u);
  // Of the two files with id 3 the one first by name wins, and c.json follows it. A file system
  // promises no order of listing, so this holds only while the reader goes through the files by
  // name.
  EXPECT_EQ(folder.maps[0].source, "a.json");
  EXPECT_EQ(folder.maps[1].id, 4);
  const std::string all = Joined(folder.faults);
  EXPECT_NE(all.find("b.json: map id 3 is also the id of a.json"), std::string::npos) << all;
  EXPECT_NE(all.find("d.json: not valid JSON"), std::string::npos) << all;
}

TEST(MapFolder, AMissingFolderIsOneFault) {
  const content::MapFolder folder = content::ReadMapFolder("/nonexistent/quillrun/maps");
  EXPECT_TRUE(folder.maps.empty());
  // A folder that cannot be read is reported like any other fault, not thrown as an exception.
  ASSERT_EQ(folder.faults.size(), 1u);
  EXPECT_NE(folder.faults[0].find("/nonexistent/quillrun/maps: cannot be read"), std::string::npos);
}

}  // namespace

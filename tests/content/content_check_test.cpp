// The content check: each rule catches its fault on a copy of the test map broken in one
// place, names the file and the object, and the committed maps pass.
#include "content/content_check.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "content/data_paths.h"
#include "data/test_map_folder.h"

namespace {

using nlohmann::json;

// Puts each fault on a line of its own, so that a failed expectation prints the whole list. No
// faults give an empty string.
std::string Joined(const std::vector<std::string>& faults) {
  std::string all;
  for (const auto& f : faults) all += f + "\n";
  return all;
}

// Binary mode hands the bytes on unchanged. A file that cannot be opened is not reported here: the
// result is then an empty string, and json::parse in TestMap throws on it.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The clean test map that every case breaks in one place.
const json& TestMap() {
  // Parsed once, at the first call, and shared by the cases after it. Callers get a const
  // reference and copy the map before they change it, so one case's damage does not reach the
  // next.
  static const json map = json::parse(ReadText(test_data::TestMapFile()));
  return map;
}

// True if a single fault both begins with `start` and holds `reason` somewhere. `start` is a mere
// prefix: "m.json: levels[1]" also fits a fault on levels[1].gps[1], so the reason has to tell the
// two apart.
bool HasFault(const std::vector<std::string>& faults, const std::string& start, const std::string& reason) {
  for (const auto& f : faults)
    if (f.rfind(start, 0) == 0 && f.find(reason) != std::string::npos) return true;
  return false;
}

// The ground the broken cases stand on: if the unchanged map had faults of its own, a case could
// pass on one that its change did not cause.
TEST(ContentCheck, TheTestMapIsClean) {
  const auto faults = content::CheckMapText(TestMap().dump(), "m.json");
  EXPECT_TRUE(faults.empty()) << Joined(faults);
}

TEST(ContentCheck, EveryCommittedMapPasses) {
  const content::ContentCheckResult r = content::CheckMapFolder(content::DataDir() + "/maps");
  EXPECT_TRUE(r.faults.empty()) << Joined(r.faults);
  // Guards against a pass on nothing: an empty list of faults says something only if at least one
  // file was read.
  EXPECT_GE(r.files, 1);
}

// One row of the table. Break damages a copy of the map in place, and the row passes if a fault
// begins with `object` and contains `reason`; `what` is just printed when the row fails.
struct BrokenCase {
  const char* what;
  std::function<void(json&)> Break;
  const char* object;  // the fault starts with "m.json: " + this
  const char* reason;
};

TEST(ContentCheck, EachFaultIsFoundAndNamed) {
  // The indices are those of the test map, so the rows depend on its order and counts:
  // waypoints[4] has to be the one named n4, and the tree pushed on the end is reported as
  // trees[18], so the map must hold eighteen trees before it. Adding to the map can break a row
  // without a rule being wrong.
  const BrokenCase cases[] = {
      {"unknown zone tag", [](json& m) { m["zones"][0]["tag"] = "limit45"; }, "zones[0].tag",
       "not a zone tag"},
      {"unknown level zone tag", [](json& m) { m["levels"][1]["zones"][0]["tag"] = "blinker"; },
       "levels[1].zones[0].tag", "not a zone tag"},
      {"GPS point off the road", [](json& m) { m["levels"][1]["gps"][1] = {60, 100}; },
       "levels[1].gps[1]", "lies off the roads"},
      {"GPS points not joined by road",
       [](json& m) { m["levels"][0]["gps"] = {{2, 130}, {140, 20}}; }, "levels[0].gps[1]",
       "leaves the roads"},
      {"finish not reachable from the last GPS point",
       [](json& m) { m["levels"][1]["finish"]["at"] = {140, 20}; }, "levels[1].finish",
       "leaves the roads"},
      {"finish off the road", [](json& m) { m["levels"][2]["finish"]["at"] = {60, 100}; },
       "levels[2].finish", "lies off the roads"},
      {"no finish", [](json& m) { m["levels"][2].erase("finish"); }, "levels[2].finish",
       "cannot be won"},
      {"spawn off the road", [](json& m) { m["levels"][3]["spawn"]["at"] = {30, 30}; },
       "levels[3].spawn", "lies off the roads"},
      {"no GPS points", [](json& m) { m["levels"][3].erase("gps"); }, "levels[3].gps",
       "GPS points"},
      {"a level missing", [](json& m) { m["levels"].erase(3); }, "levels", "route 3 is missing"},
      {"a route given twice", [](json& m) { m["levels"][1]["route"] = 0; }, "levels[1]",
       "given twice"},
      {"exam not marked", [](json& m) { m["levels"][4]["exam"] = false; }, "levels[4]",
       "not marked"},
      {"exam on a lesson", [](json& m) { m["levels"][0]["exam"] = true; }, "levels[0]",
       "only route 4"},
      {"successor missing", [](json& m) { m["network"]["waypoints"][0]["next"] = {"nowhere"}; },
       "network.waypoints.n0", "'nowhere' is not a waypoint"},
      {"dead end", [](json& m) { m["network"]["waypoints"][4]["next"] = json::array(); },
       "network.waypoints.n4", "dead end"},
      {"waypoint name twice", [](json& m) { m["network"]["waypoints"][2]["name"] = "n0"; },
       "network.waypoints.n0", "used twice"},
      // A lane laid too far out for its road, as an outer lane of a street of two lanes each
      // way with the road surface of one.
      {"lane at the road's edge", [](json& m) { m["network"]["waypoints"][1]["at"] = {3.5, 60}; },
       "network.waypoints.n1", "inside the road's edge"},
      {"lane off the road", [](json& m) { m["network"]["waypoints"][1]["at"] = {30, 60}; },
       "network.waypoints.n1", "lies off the roads"},
      // Two lanes laid over each other, as the inner lanes of such a street too narrow for
      // them.
      {"lanes on top of each other",
       [](json& m) { m["network"]["waypoints"][8]["at"] = {0.5, 60}; }, "network.waypoints.n1",
       "from waypoint 's3' of another lane"},
      {"road name twice", [](json& m) { m["roads"][1]["name"] = "road_main"; }, "roads[1]",
       "used twice"},
      {"level zone name twice",
       [](json& m) { m["levels"][0]["zones"][0]["name"] = "finish"; }, "levels[0].zones[0]",
       "used twice"},
      {"coin id twice", [](json& m) { m["coins"][1]["id"] = 1; }, "coins[1]", "used twice"},
      {"room with seven start points",
       [](json& m) { m["multiplayer"]["start_points"].erase(7); }, "multiplayer.start_points",
       "needs 8 start points"},
      {"room start off the road",
       [](json& m) { m["multiplayer"]["start_points"][5]["at"] = {30, 30}; },
       "multiplayer.start_points[5]", "lies off the roads"},
      {"no room level", [](json& m) { m.erase("multiplayer"); }, "multiplayer", "is missing"},
      {"tree off the ground", [](json& m) { m["scenery"]["trees"].push_back({300, 0}); },
       "scenery.trees[18]", "outside the ground square"},
      {"waypoint off the ground",
       [](json& m) { m["network"]["waypoints"][0]["at"] = {2, 205}; }, "network.waypoints.n0",
       "outside the ground square"},
      {"tram off the ground", [](json& m) { m["trams"][0]["line"][1] = {240, 100}; },
       "trams.tram_east.line[1]", "outside the ground square"},
      {"one-way entry without its zone",
       [](json& m) { m["network"]["one_way_entries"][0]["wrong_way_zone"] = "gone"; },
       "network.one_way_entries.oneway_entry", "not a zone of the network"},
      {"one-way entry on a zone of another kind",
       [](json& m) { m["network"]["one_way_entries"][0]["wrong_way_zone"] = "low_speed_n"; },
       "network.one_way_entries.oneway_entry", "not tagged interzis"},
      {"free-ride spawn off the road", [](json& m) { m["free_spawn"]["at"] = {30, 30}; },
       "free_spawn", "lies off the roads"},
  };
  for (const BrokenCase& c : cases) {
    // A fresh copy for each row, so that the faults of one do not pile up in the next.
    json m = TestMap();
    c.Break(m);
    const auto faults = content::CheckMapText(m.dump(), "m.json");
    // Further faults beside the expected one are let by, as erasing or moving one thing can trip
    // several rules. EXPECT instead of ASSERT keeps a failing row from hiding the rows after it.
    EXPECT_TRUE(HasFault(faults, std::string("m.json: ") + c.object, c.reason))
        << c.what << ":\n" << Joined(faults);
  }
}

// The counterpart of the "dead end" row above: the same empty `next` on the same waypoint, but
// with `despawn` set it must give no fault at all.
TEST(ContentCheck, AMarkedDeadEndIsDeliberate) {
  json m = TestMap();
  m["network"]["waypoints"][4]["next"] = json::array();
  m["network"]["waypoints"][4]["despawn"] = true;
  const auto faults = content::CheckMapText(m.dump(), "m.json");
  EXPECT_TRUE(faults.empty()) << Joined(faults);
}

TEST(ContentCheck, AChallengeLevelIsCheckedLikeALevel) {
  json m = TestMap();
  json level = m["levels"][0];
  // The route expected of a challenge level; the fault looked for below names it when the route is
  // 3 instead.
  level["route"] = 99;
  // This has to come out as an array holding one level, not as the level itself, since the lines
  // below index it with [0].
  m["challenge_levels"] = {level};
  EXPECT_TRUE(content::CheckMapText(m.dump(), "m.json").empty());

  // All the changes go in before a single check, so a check that gave up at its first fault would
  // miss one of the expectations below.
  m["challenge_levels"][0]["gps"][1] = {60, 100};
  m["challenge_levels"][0]["zones"][0]["tag"] = "nosuch";
  m["challenge_levels"][0]["route"] = 3;
  const auto faults = content::CheckMapText(m.dump(), "m.json");
  EXPECT_TRUE(HasFault(faults, "m.json: challenge_levels[0].route", "route 99")) << Joined(faults);
  EXPECT_TRUE(HasFault(faults, "m.json: challenge_levels[0].zones[0].tag", "not a zone tag"))
      << Joined(faults);
}

// The placed trains and trams need room for their bodies, not only for their points: a
// train waiting across a road, or running over another on its way, blocks it or is run
// into; a tram whose side meets a wall stands there, one whose end reaches a road stands in
// its lanes, and one would run down a policeman or walkers standing or walking within its
// reach.
TEST(ContentCheck, TrainsAndTramsAreGivenRoomForTheirBodies) {
  // Many rows stand in pairs around a limit, one just within the body's reach that must fault and
  // one just outside that must pass, so a limit moved either way is noticed.
  struct Case {
    const char* what;
    std::function<void(json&)> Change;
    const char* object;  // the fault expected, "" for none
    const char* reason;
  };
  // tram_east runs from (30, 100) to (140, 100): its body reaches z 98.8 to 101.2.
  const auto wall = [](float z, float base) {
    // Turned by 90 degrees, the 50 m side lies along the track and the 2 m side across it, so the
    // wall fills z - 1 to z + 1. At z 102.0 it begins at 101.0, 0.2 m inside the tram's side at
    // 101.2; at 102.4 it begins at 101.4, 0.2 m clear. `base` is the height it is placed at.
    return json{{"at", {90, base, z}}, {"size", {2, 7, 50}}, {"yaw", 90}};
  };
  // A policeman standing at (x, z) who walks to (x, to_z) and back.
  const auto police = [](float x, float z, float to_z) {
    // Both path points share one x, so the walk goes straight across the direction of the track.
    // In the row from z 104 to 101.5 it is the far end of the walk that comes too near, not the
    // place where he stands.
    return json{{"name", "police_1"}, {"at", {x, z}}, {"yaw", 0}, {"path", {{x, z}, {x, to_z}}}};
  };
  const Case cases[] = {
      {"a wall 0.2 m into the tram's side",
       [&](json& m) { m["scenery"]["buildings"].push_back(wall(102.0f, 0)); },
       "trams.tram_east.line[0]", "runs into scenery.buildings"},
      {"a building in front of its last point, within half a tram",
       [](json& m) {
         // Centred on x 150 and 6 m wide, the building begins at x 147, 7 m past the line's last
         // point at 140. The body must be taken to reach beyond the point where the tram stops.
         m["scenery"]["buildings"].push_back({{"at", {150, 100}}, {"size", {6, 8, 6}}});
       },
       "trams.tram_east.line[0]", "runs into scenery.buildings"},
      {"a wall just clear of its side",
       [&](json& m) { m["scenery"]["buildings"].push_back(wall(102.4f, 0)); }, "", ""},
      {"a roof above the tram", [&](json& m) { m["scenery"]["buildings"].push_back(wall(100, 6)); },
       "", ""},
      {"a tram whose end stands on a road",
       [](json& m) { m["trams"][0]["line"][0] = {10, 100}; }, "trams.tram_east.line[0]",
       "runs onto roads[0]"},
      {"a tram whose end stops short of the road and the walkers beside it",
       [](json& m) { m["trams"][0]["line"][0] = {14, 100}; }, "", ""},
      {"a pavement beside the track within a walker's reach of its side",
       [](json& m) { m["pavements"].push_back({{40, 101.5}, {120, 101.5}}); }, "pavements[11]",
       "runs over the track of trams.tram_east.line[0]"},
      {"a pavement clear of the track's side", [](json& m) {
         // This path lies 0.5 m from the tram's side at z 101.2, the one in the row before 0.3 m.
         // The reach of a walker has to fall between the two.
         m["pavements"].push_back({{40, 101.7}, {120, 101.7}});
       }, "", ""},
      {"a policeman walking out onto the track",
       [&](json& m) { m["police"] = {police(60, 104, 101.5f)}; }, "police.police_1",
       "walks on the track of trams.tram_east.line[0]"},
      {"a policeman before its first point, within half a tram",
       [&](json& m) { m["police"] = {police(25, 100, 103)}; }, "police.police_1",
       "walks on the track of trams.tram_east.line[0]"},
      {"a policeman walking on the pavement beside it",
       [&](json& m) { m["police"] = {police(60, 103.5f, 102.4f)}; }, "", ""},
      {"a train waiting across a road",
       [](json& m) { m["network"]["railway_crossings"][0]["train_start"] = {80, 2.5, 20}; },
       "network.railway_crossings.railway_east.train_start", "the waiting train stands on roads[2]"},
      {"a train running on past another road",
       [](json& m) { m["network"]["railway_crossings"][0]["train_target"] = {80, 2.5, 30}; },
       "network.railway_crossings.railway_east.train_target",
       "the train's run from its start crosses roads[2] away from the crossing"},
      {"a train stopping with its end at that road's edge",
       [](json& m) { m["network"]["railway_crossings"][0]["train_target"] = {80, 2.5, 5.9}; },
       "", ""},
      {"a train waiting with its end at a road's edge, running the other way",
       [](json& m) {
         // Start and target both change, so the train runs towards lower z, away from roads[2].
         // The z of 5.9 that was allowed as a stop in the row before must be allowed as a start
         // too.
         m["network"]["railway_crossings"][0]["train_start"] = {80, 2.5, 5.9};
         m["network"]["railway_crossings"][0]["train_target"] = {80, 2.5, -190};
       },
       "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    json m = TestMap();
    c.Change(m);
    const auto faults = content::CheckMapText(m.dump(), "m.json");
    // An empty `object` leads to the stricter branch, where a fault of whatever kind fails the
    // row.
    if (*c.object)
      EXPECT_TRUE(HasFault(faults, std::string("m.json: ") + c.object, c.reason)) << Joined(faults);
    else
      EXPECT_TRUE(faults.empty()) << Joined(faults);
  }
}

// Four ways of being no map: JSON cut off in the middle, JSON that is not an object, no text at
// all, and an object with nothing but an id. Each must come back as a fault that begins with the
// file's name, not as an exception.
TEST(ContentCheck, ABrokenFileIsRefusedWithItsMessage) {
  for (const char* text : {"{\"id\": 3, \"roads\": [", "[1, 2]", "", "{\"id\": 44}"}) {
    const auto faults = content::CheckMapText(text, "bad.json");
    // ASSERT, because faults[0] below must not be read from an empty list.
    ASSERT_FALSE(faults.empty()) << text;
    EXPECT_EQ(faults[0].rfind("bad.json: ", 0), 0u) << faults[0];
  }
}

// Gives a test a folder of its own to fill with map files. The process id in the name keeps apart
// test processes that run side by side. Tests in one process share the path, so TearDown has to
// remove the folder with its contents for the next one to start empty.
class MapFolderCheck : public ::testing::Test {
 protected:
  std::filesystem::path dir;
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("content_check_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before a test checks the folder.
  void Write(const std::string& name, const json& m) { std::ofstream(dir / name) << m.dump(1); }
};

TEST_F(MapFolderCheck, AnIdUsedTwiceIsAFaultAndMapPicksOneId) {
  Write("a.json", TestMap());
  Write("b.json", TestMap());
  json other = TestMap();
  // An id of its own lets this map be picked alone, and the point off the road gives the pick a
  // fault to show.
  other["id"] = 7;
  other["levels"][0]["gps"][1] = {60, 100};
  Write("c.json", other);

  const content::ContentCheckResult all = content::CheckMapFolder(dir.string());
  EXPECT_EQ(all.files, 3);
  // The fault falls on the second file with the id and names the first, so a.json has to be taken
  // before b.json.
  EXPECT_TRUE(HasFault(all.faults, "b.json: id", "also the id of a.json")) << Joined(all.faults);
  EXPECT_TRUE(HasFault(all.faults, "c.json: levels[0].gps[1]", "off the roads")) << Joined(all.faults);

  // With an id given, only the map that has it counts: the id shared by a.json and b.json must not
  // show up here.
  const content::ContentCheckResult seven = content::CheckMapFolder(dir.string(), 7);
  EXPECT_EQ(seven.files, 1);
  // Without this the loop below would pass on an empty list.
  ASSERT_FALSE(seven.faults.empty());
  for (const auto& f : seven.faults) EXPECT_EQ(f.rfind("c.json: ", 0), 0u) << f;

  // An id that no file has is itself a fault, named by the folder as there is no file to name.
  const content::ContentCheckResult none = content::CheckMapFolder(dir.string(), 12);
  EXPECT_TRUE(HasFault(none.faults, dir.string() + ": map 12", "no map file")) << Joined(none.faults);
}

// Having nothing to check must not count as a pass. SetUp leaves `dir` empty, and "nothing" is not
// created at all.
TEST_F(MapFolderCheck, AnEmptyOrMissingFolderIsAFault) {
  EXPECT_FALSE(content::CheckMapFolder(dir.string()).faults.empty());
  EXPECT_FALSE(content::CheckMapFolder((dir / "nothing").string()).faults.empty());
}

}  // namespace

// The road network builder: what a description lays out (graph, gates, zones, lights,
// barriers, crossings, lamps), linked as the traffic objects expect, and the faults of a
// description reported by name with the rest still built.
#include "content/road_network_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/traffic/barrier.h"
#include "game/traffic/blink_light.h"
#include "game/traffic/cale_ferata.h"
#include "game/traffic/check_lane.h"
#include "game/traffic/lane.h"
#include "game/traffic/road_tags.h"
#include "game/traffic/semafor.h"
#include "game/traffic/semafor_part.h"
#include "game/traffic/sens_unic.h"
#include "game/traffic/street_light.h"
#include "game/traffic/trecere_pietoni.h"
#include "game/traffic/waypoint.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/world.h"

namespace {

using content::BuildRoadNetwork;
using content::RoadNetwork;
using content::RoadNetworkSpec;
using engine::Vec3;

// Hands BuildRoadNetwork small descriptions, one group of road objects per test, and inspects the
// RoadNetwork that comes back: Get finds a component by the name in the description, Object finds
// the game object. Most links are checked as pointers, tags or parents, and some by running the
// world or calling the object and watching the effect. The last test gives a faulty description
// and compares the logged errors with the fault count. Names lists a waypoint's successors in
// their stored order and writes "(unset)" for an empty entry, so a wrong order or a gap shows up
// in the comparison.
std::vector<std::string> Names(const Waypoint& w) {
  std::vector<std::string> names;
  for (int i = 0; i < w.NextCount(); ++i)
    names.push_back(w.Next(i) ? w.Next(i)->game_object().Name() : "(unset)");
  return names;
}

TEST(RoadNetworkBuilder, LaysOutAGraphWithItsFlagsAndListOrder) {
  engine::World world;
  // The entry "in" names "fork" before "fork" is described, and "fork" does the same with its two
  // branches, so successors have to be found whatever the order of the list.
  const RoadNetwork net = BuildRoadNetwork(
      world, {.waypoints = {
                  {.name = "in", .position = {0, 0, 40}, .next = {"fork"}, .highway_start = true},
                  {.name = "fork",
                   .position = {0, 0, 0},
                   .next = {"left", "right"},
                   .is_intersection = true},
                  {.name = "left", .position = {-30, 0, 0}, .next = {}, .low_speed_start = true},
                  {.name = "right",
                   .position = {30, 0, 0},
                   .no_successor_array = true,
                   .normal_speed_start = true},
              }});
  EXPECT_EQ(net.faults, 0);
  // The size is asserted, not just expected, because the lines below index the list, which keeps
  // the order of the description.
  ASSERT_EQ(net.waypoints.size(), 4u);
  EXPECT_EQ(net.waypoints[0]->game_object().Name(), "in");
  EXPECT_EQ(net.waypoints[3]->game_object().Name(), "right");
  Waypoint* fork = net.Get<Waypoint>("fork");
  ASSERT_NE(fork, nullptr);
  EXPECT_EQ(Names(*fork), (std::vector<std::string>{"left", "right"}));
  EXPECT_TRUE(fork->is_intersection);
  EXPECT_TRUE(fork->transform().Position() == Vec3(0, 0, 0));
  EXPECT_TRUE(net.Get<Waypoint>("in")->highway_start);
  EXPECT_TRUE(net.Get<Waypoint>("left")->low_speed_start);
  // An empty successor list and no list at all are different states: "left" has a list with
  // nothing in it, "right" has no list. NextCount alone would not show which one was built, so
  // has_value is checked for both.
  EXPECT_TRUE(net.Get<Waypoint>("left")->waypoints_next.has_value());
  EXPECT_EQ(net.Get<Waypoint>("left")->NextCount(), 0);  // a dead end
  EXPECT_FALSE(net.Get<Waypoint>("right")->waypoints_next.has_value());
  EXPECT_TRUE(net.Get<Waypoint>("right")->normal_speed_start);
  // Waypoints hang directly under the network's root, which is called "RoadNetwork" here because
  // the description gives no name of its own.
  EXPECT_EQ(&fork->game_object().transform().Parent()->game_object(), net.root);
  EXPECT_EQ(net.root->Name(), "RoadNetwork");
}

TEST(RoadNetworkBuilder, LinksLaneGatesOneWayEntriesAndTaggedZones) {
  engine::World world;
  const RoadNetwork net = BuildRoadNetwork(
      world,
      {.lanes = {{.name = "main_road", .occupied = true}},
       .lane_checks = {{.name = "gate_in", .box = {.position = {2, 0, 5}}, .lane = "main_road"}},
       .zones = {{.name = "gate_out", .tag = road_tags::kLaneCheck},
                 {.name = "wrong_way",
                  .tag = road_tags::kInterzis,
                  .box = {.position = {0, 0, -20}, .size = {8, 2, 2}, .yaw = 90}}},
       .one_way_entries = {{.name = "one_way_in", .wrong_way_zone = "wrong_way"}}});
  EXPECT_EQ(net.faults, 0);
  auto* check = net.Get<CheckLane>("gate_in");
  ASSERT_NE(check, nullptr);
  // The description links by name, the built gate by reference: "main_road" must have become the
  // very Lane component that Get returns.
  EXPECT_EQ(check->lane.get(), net.Get<Lane>("main_road"));
  EXPECT_TRUE(check->lane->occupied);
  // The two gates get their tags in different ways. A lane check is tagged by the builder, since
  // its description has no tag, while "gate_out" is a plain zone that carries the tag written in
  // its description.
  EXPECT_TRUE(net.Object("gate_in")->CompareTag(road_tags::kStartLaneCheck));
  EXPECT_TRUE(net.Object("gate_out")->CompareTag(road_tags::kLaneCheck));

  engine::GameObject* wrong_way = net.Object("wrong_way");
  auto* zone = wrong_way->GetComponent<engine::BoxCollider>();
  ASSERT_NE(zone, nullptr);
  EXPECT_TRUE(zone->is_trigger);
  EXPECT_TRUE(zone->size == Vec3(8, 2, 2));
  EXPECT_NEAR(wrong_way->transform().EulerAngles().y, 90, 1e-3f);

  auto* entry = net.Get<SensUnic>("one_way_in");
  ASSERT_NE(entry, nullptr);
  EXPECT_TRUE(net.Object("one_way_in")->CompareTag(road_tags::kDisableInterzis));
  // The link to the wrong-way zone is proved by its effect: the call on the entry must take the
  // tag off "wrong_way", an object the test looked up separately.
  entry->DisableIntersiz();
  EXPECT_TRUE(wrong_way->CompareTag(road_tags::kUntagged));
}

TEST(RoadNetworkBuilder, ALightGetsItsHeadsInTurnOrderWithZonesAndLamps) {
  engine::World world;
  const RoadNetwork net = BuildRoadNetwork(
      world, {.traffic_lights = {
                  {.name = "crossroads",
                   .position = {0, 0, 0},
                   .green_time = 15,
                   .heads = {{.name = "north", .stop_line = {.position = {0, 0, -8}}},
                             {.name = "east", .stop_line = {.position = {8, 0, 0}, .yaw = 90}}}}}});
  EXPECT_EQ(net.faults, 0);
  auto* light = net.Get<Semafor>("crossroads");
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(light->greenTime, 15);
  ASSERT_EQ(light->semafoare.size(), 2u);
  // The position in this list is the order of turns, so the heads must stand in it as they were
  // described, north before east.
  EXPECT_EQ(light->semafoare[0].get(), net.Get<SemaforPart>("north"));
  EXPECT_EQ(light->semafoare[1].get(), net.Get<SemaforPart>("east"));
  // Heads are children of the light, so the player's zone handling finds the controller.
  EXPECT_EQ(net.Object("east")->GetComponentInParent<Semafor>(), light);
  auto* stop_line = net.Object("east")->GetComponent<engine::BoxCollider>();
  ASSERT_NE(stop_line, nullptr);
  EXPECT_TRUE(stop_line->is_trigger);

  // The tags and lamps are read after one tick, so that the controller has run. A tenth of a
  // second is far below the green time of 15, so the first head still has its turn.
  world.Tick(0.1f);
  const SemaforPart* north = light->semafoare[0].get();
  const SemaforPart* east = light->semafoare[1].get();
  EXPECT_TRUE(net.Object("north")->CompareTag(road_tags::kSemaforOn));
  EXPECT_TRUE(net.Object("east")->CompareTag(road_tags::kSemaforOff));
  ASSERT_EQ(north->yellows.size(), 1u);
  // The head whose turn comes first shows yellow while already tagged as on, and the other one
  // shows red. Tag and lamps are therefore checked separately.
  EXPECT_TRUE(north->yellows[0]->ActiveSelf());
  EXPECT_FALSE(north->reds[0]->ActiveSelf());
  EXPECT_TRUE(east->reds[0]->ActiveSelf());
  EXPECT_FALSE(east->greens[0]->ActiveSelf());
  // The lamps stand above their own head and turn with it.
  EXPECT_EQ(&east->reds[0]->transform().Parent()->game_object(), net.Object("east"));
  // The yaw of 90 was given only for the stop line of "east"; the lamp shows it too because it is
  // a child of that head.
  EXPECT_NEAR(east->reds[0]->transform().EulerAngles().y, 90, 1e-3f);
}

TEST(RoadNetworkBuilder, BarriersGetTheirClipsMotorAndZone) {
  engine::World world;
  const RoadNetwork net = BuildRoadNetwork(
      world, {.barriers = {{.name = "yard", .position = {5, 0, 5}, .is_gate = true},
                           {.name = "boom", .position = {-5, 0, 5}, .is_gate = false}}});
  auto* gate = net.Get<Barrier>("yard");
  auto* boom = net.Get<Barrier>("boom");
  ASSERT_NE(gate, nullptr);
  ASSERT_NE(boom, nullptr);
  // Only the gate has a motor sound. The boom's must stay empty, which is why the sound is played
  // and checked for the gate alone further down.
  EXPECT_TRUE(gate->sound);
  EXPECT_FALSE(boom->sound);
  // The same call on both barriers must start different clips, chosen by is_gate: the gate clip
  // for "yard" and the boom clip for "boom".
  gate->Open();
  boom->Open();
  EXPECT_TRUE(gate->anim->IsPlaying(Barrier::kGateOpen));
  EXPECT_TRUE(boom->anim->IsPlaying(Barrier::kBoomOpen));
  EXPECT_TRUE(gate->sound->IsPlaying());
  // Parts that the builder adds by itself are found under the owner's name, a slash and the part's
  // name.
  engine::GameObject* zone = net.Object("yard/zone");
  ASSERT_NE(zone, nullptr);
  EXPECT_TRUE(zone->CompareTag(road_tags::kBarrier));
  // The lookup climbs from the zone to its parents, so whoever touches the zone can reach the
  // barrier only if the zone sits below it.
  EXPECT_EQ(zone->GetComponentInParent<Barrier>(), gate);
}

TEST(RoadNetworkBuilder, ARailwayCrossingGetsItsPartsAndASimpleOneNone) {
  engine::World world;
  const RoadNetwork net = BuildRoadNetwork(
      world, {.railway_crossings = {{.name = "rails",
                                     .zone = {.position = {0, 0, 0}, .size = {6, 4, 10}},
                                     .train_start = {-200, 0, 0},
                                     .target_train_pos = {200, 0, 0},
                                     .start_trigger = {.position = {0, 0, 60}},
                                     .stop0 = {.position = {0, 0, 8}},
                                     .stop1 = {.position = {0, 0, -8}},
                                     .go_zones = {{.position = {0, 0, -12}}},
                                     .barrier0 = {3, 0, 8},
                                     .barrier1 = {-3, 0, -8}},
                                    {.name = "field_track", .simple = true}}});
  EXPECT_EQ(net.faults, 0);
  auto* crossing = net.Get<CaleFerata>("rails");
  ASSERT_NE(crossing, nullptr);
  // Joined with "and", so a single missing part fails the line. The simple crossing below joins
  // its parts with "or" for the opposite reason: a single part too many fails it.
  EXPECT_TRUE(crossing->bariera0 && crossing->bariera1 && crossing->bell && crossing->train_sound);
  EXPECT_TRUE(crossing->halo_0 && crossing->halo_1);
  EXPECT_EQ(crossing->dont_cross0.get(), net.Object("rails/stop0"));
  EXPECT_TRUE(crossing->target_train_pos == Vec3(200, 0, 0));
  ASSERT_TRUE(crossing->train);
  EXPECT_TRUE(crossing->train->CompareTag(road_tags::kTrain));
  // A kinematic body is moved by code and is not pushed about by forces or collisions.
  EXPECT_TRUE(crossing->train->GetComponent<engine::RigidBody>()->IsKinematic());
  EXPECT_TRUE(net.Object("rails")->GetComponent<engine::BoxCollider>()->is_trigger);
  // The player's start zone and the agents' go zone belong to the crossing.
  EXPECT_TRUE(net.Object("rails/start")->CompareTag(road_tags::kCaleferata));
  EXPECT_EQ(&net.Object("rails/start")->transform().Parent()->game_object(), net.Object("rails"));
  // Go zones are a list in the description, so their names carry an index counted from zero.
  EXPECT_TRUE(net.Object("rails/go0")->CompareTag(road_tags::kCaleferataGo));

  auto* simple = net.Get<CaleFerata>("field_track");
  ASSERT_NE(simple, nullptr);
  EXPECT_TRUE(simple->simple);
  EXPECT_FALSE(simple->bariera0 || simple->bell || simple->halo_0);
  // Simple takes away the barriers, bell and lamps, but not the train: it still has one, with its
  // sound.
  EXPECT_TRUE(simple->train && simple->train_sound);
}

TEST(RoadNetworkBuilder, APedestrianCrossingWalksItsWalkerAcross) {
  engine::World world;
  const RoadNetwork net = BuildRoadNetwork(
      world,
      {.pedestrian_crossings = {{.name = "zebra",
                                 .crossing_area = {.position = {0, 0, 0}, .size = {3, 2, 12}},
                                 .rule_zone = {.position = {0, 0, 0}, .size = {3, 2, 14}},
                                 .stop0 = {.position = {0, 0, -3}, .size = {3, 2, 6}},
                                 .stop1 = {.position = {0, 0, 3}, .size = {3, 2, 6}},
                                 .walk = {{0, 0, -8}, {0, 0, 8}},
                                 .walk_speed = 2,
                                 .pause_at_ends = 0}}});
  auto* crossing = net.Get<TrecerePietoni>("zebra");
  ASSERT_NE(crossing, nullptr);
  // These are asserted because the lines below reach through the collider to its game object.
  ASSERT_TRUE(crossing->human && crossing->path_script && crossing->anim);
  ASSERT_TRUE(crossing->main_human_collider);
  EXPECT_TRUE(crossing->main_human_collider->game_object().CompareTag(road_tags::kHumanTrecere));
  EXPECT_EQ(crossing->main_human_collider->game_object().Layer(), 11);
  // The player's collision handling finds the crossing from the walker's collider.
  EXPECT_EQ(crossing->main_human_collider->game_object().GetComponentInParent<TrecerePietoni>(),
            crossing);
  world.RunFrames(150, 0.02f);  // 3 s at 2 m/s: 2 m before the middle
  EXPECT_TRUE(net.Object("zebra/rule")->CompareTag(road_tags::kTrecerePietoni));
  // The walker has come from z = -8 to z = -2. That lies in stop0, which covers -6 to 0, and not
  // in stop1, which covers 0 to 6, so only the half he is walking on stops the traffic.
  EXPECT_TRUE(net.Object("zebra/stop0")->CompareTag(road_tags::kTrafficStopTrecere));
  EXPECT_TRUE(net.Object("zebra/stop1")->CompareTag(road_tags::kUntagged));
}

TEST(RoadNetworkBuilder, LampPostsGetTheirHalos) {
  engine::World world;
  const RoadNetwork net =
      BuildRoadNetwork(world, {.blink_lights = {{.name = "beacon", .halos = 2}},
                               .street_lights = {{.name = "lamp", .halos = 3}}});
  ASSERT_NE(net.Get<BlinkLight>("beacon"), nullptr);
  ASSERT_NE(net.Get<StreetLight>("lamp"), nullptr);
  // The two posts ask for different numbers of halos, so a fixed number or a mix-up between them
  // would show.
  EXPECT_EQ(net.Get<BlinkLight>("beacon")->halos.size(), 2u);
  EXPECT_EQ(net.Get<StreetLight>("lamp")->halos.size(), 3u);
}

TEST(RoadNetworkBuilder, FaultsOfTheDescriptionAreNamedAndTheRestIsBuilt) {
  engine::World world;
  // The capture has to exist before the build, because the faults are logged while the network is
  // being built.
  engine::ScopedLogCapture capture;
  const RoadNetwork net = BuildRoadNetwork(
      world, {.name = "town",
              .waypoints = {{.name = "a", .next = {"b", "nowhere"}},
                            {.name = "b"},
                            {.name = "a"},
                            {.name = ""}},
              .lane_checks = {{.name = "gate", .lane = "no_lane"}},
              .zones = {{.name = "blank"}},
              .one_way_entries = {{.name = "entry", .wrong_way_zone = "no_zone"}}});
  const auto count = [&](const std::string& text) {
    return capture.Count(engine::LogLevel::Error, "Road network 'town': " + text);
  };
  EXPECT_EQ(count("the name 'a' is used twice; the second waypoint is left out"), 1);
  EXPECT_EQ(count("a waypoint without a name is left out"), 1);
  EXPECT_EQ(count("waypoint 'a' names successor 'nowhere'"), 1);
  EXPECT_EQ(count("lane check 'gate' names lane 'no_lane'"), 1);
  EXPECT_EQ(count("zone 'blank' has no tag"), 1);
  EXPECT_EQ(count("one-way entry 'entry' names wrong-way zone 'no_zone'"), 1);
  // One fault for each of the six messages above, so a fault that was counted but not named, or
  // counted twice, would show here.
  EXPECT_EQ(net.faults, 6);
  // Four waypoints are described, but the second "a" and the nameless one are left out.
  ASSERT_EQ(net.waypoints.size(), 2u);
  // The unknown successor is dropped and leaves no "(unset)" entry behind. That "b" is still there
  // also shows that the first "a" was kept, since the second one has no successors.
  EXPECT_EQ(Names(*net.Get<Waypoint>("a")), std::vector<std::string>{"b"});
  // A zone without a tag and a gate without its lane are still built; they merely lack what the
  // description failed to give, so the gate's lane is empty.
  EXPECT_TRUE(net.Object("blank")->CompareTag(road_tags::kUntagged));
  EXPECT_NE(net.Get<CheckLane>("gate"), nullptr);
  EXPECT_FALSE(net.Get<CheckLane>("gate")->lane);
}

}  // namespace

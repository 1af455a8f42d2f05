// The one-way entry: entering the street the right way disarms its wrong-way zone for good.
#include "game/traffic/sens_unic.h"

#include <gtest/gtest.h>

#include "game/traffic/road_tags.h"
#include "platform/log.h"
#include "platform/world.h"

namespace {

// Both zones start with the same tag, so the check on the other street proves that the call
// follows its link instead of clearing by tag.
TEST(SensUnic, DisarmsItsWrongWayZoneForTheRestOfTheDrive) {
  engine::World world;
  engine::GameObject& wrong_way = world.CreateObject("wrong_way");
  wrong_way.SetTag(road_tags::kInterzis);
  engine::GameObject& other = world.CreateObject("other_street");
  other.SetTag(road_tags::kInterzis);
  engine::GameObject& entry = world.CreateObject("entry");
  entry.SetTag(road_tags::kDisableInterzis);
  auto* one_way = entry.AddComponent<SensUnic>();
  one_way->interzis_to_disable = &wrong_way;

  one_way->DisableIntersiz();
  // Runs 100 frames of 0.1 s, about 10 s of game time, so that a zone re-armed by a timer or a
  // per-frame update would show up in the checks below.
  world.RunFrames(100, 0.1f);
  EXPECT_TRUE(wrong_way.CompareTag(road_tags::kUntagged));
  EXPECT_TRUE(other.CompareTag(road_tags::kInterzis));  // only the linked zone
  EXPECT_TRUE(entry.CompareTag(road_tags::kDisableInterzis));
  one_way->DisableIntersiz();  // entering again changes nothing
  EXPECT_TRUE(wrong_way.CompareTag(road_tags::kUntagged));
}

TEST(SensUnic, WithoutALinkedZoneItSaysSo) {
  engine::World world;
  engine::GameObject& zone = world.CreateObject("gone_zone");
  auto* one_way = world.CreateObject("lonely_entry").AddComponent<SensUnic>();
  engine::ScopedLogCapture capture;
  // The first report comes from a link that was never set, the second from a link whose object was
  // destroyed after linking. Each call logs one error, hence the count of 2.
  one_way->DisableIntersiz();
  one_way->interzis_to_disable = &zone;
  world.DestroyImmediate(zone);
  one_way->DisableIntersiz();
  EXPECT_EQ(capture.Count(engine::LogLevel::Error, "SensUnic on 'lonely_entry'"), 2);
}

}  // namespace

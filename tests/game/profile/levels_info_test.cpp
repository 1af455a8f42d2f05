/*
 * Pins the fixed game data in LevelsInfo: XP thresholds, medals, map names, driving side and
 * challenges. The lookups need no setup or stored state, so each test is a table or a loop of
 * inputs and expected results, including ids outside the known ranges. The tables lean on each
 * other: medals are judged by the thresholds, and the challenge scenes include level 99, which
 * lies outside a map's normal levels.
 */
#include "game/profile/levels_info.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace {

using XP = std::array<int, 3>;

// The expected array is ordered by medal: points needed for medal 1, then 2, then 3.
struct XPCase {
  int map;
  int level;
  XP expected;
};

// The map is decided before the level. A known map with a level outside 0 to 4 falls back to 1000
// / 2000 / 3000, but map 19 and unknown maps give zeros even for level 99.
TEST(LevelsInfoTest, XPThresholdsByMapAndLevel) {
  const std::vector<XPCase> cases = {
      {0, 0, {1000, 1200, 1650}},
      {0, 2, {1000, 1200, 1650}},
      {0, 4, {1000, 1200, 3000}},
      {1, 3, {1000, 1200, 2450}},
      {2, 2, {700, 1000, 1250}},
      {2, 3, {1000, 1200, 1625}},
      {5, 4, {1000, 1200, 3800}},
      {6, 4, {1000, 1500, 2500}},
      {7, 0, {700, 1000, 1500}},
      {8, 1, {700, 1000, 1350}},
      {10, 4, {1000, 1700, 3250}},
      {11, 0, {1000, 2000, 1750}},
      {11, 3, {1000, 1500, 2075}},
      {12, 3, {800, 1000, 1300}},
      {13, 4, {1000, 1800, 2400}},
      {15, 4, {1000, 1200, 1850}},
      {16, 4, {700, 1000, 1400}},
      {17, 0, {1000, 1200, 1700}},
      {18, 4, {1000, 2000, 3000}},
      // Levels outside the five of a map, such as the mile challenges' level 99.
      {13, 99, {1000, 2000, 3000}},
      {0, 5, {1000, 2000, 3000}},
      {18, -1, {1000, 2000, 3000}},
      // AMSTERDAM and unknown maps have no thresholds.
      {19, 0, {0, 0, 0}},
      {19, 4, {0, 0, 0}},
      {19, 99, {0, 0, 0}},
      {-1, 0, {0, 0, 0}},
      {20, 2, {0, 0, 0}},
  };
  for (const XPCase& c : cases) {
    EXPECT_EQ(LevelsInfo::GetLevelXP(c.map, c.level), c.expected)
        << "map " << c.map << " level " << c.level;
  }
}

TEST(LevelsInfoTest, XPThresholdsAreACopyTheCallerMayChange) {
  XP mine = LevelsInfo::GetLevelXP(0, 0);
  // Lowers the threshold of medal 3 in the caller's array; the next lookup must still report 1650.
  mine[2] = 1;
  EXPECT_EQ(LevelsInfo::GetLevelXP(0, 0), (XP{1000, 1200, 1650}));
}

// The medal runs from 0 for none to 3 for gold. Points may be negative.
struct MedalCase {
  int xp_points;
  int map;
  int route;
  int medal;
};

// The order of the checks matters where thresholds are not ascending: testing silver first on
// Tokyo level 0 would turn the 2100 row into 2. Level 99 needs its own rule, since 5000 points
// would beat the fallback threshold of 3000 and earn gold.
TEST(LevelsInfoTest, MedalOfAWonDrive) {
  const std::vector<MedalCase> cases = {
      // San Francisco level 0: 1000 / 1200 / 1650, each threshold inclusive.
      {1650, 0, 0, 3},
      {1649, 0, 0, 2},
      {1200, 0, 0, 2},
      {1199, 0, 0, 1},
      {1000, 0, 0, 1},
      {999, 0, 0, 0},
      {-200, 0, 0, 0},
      // Tokyo level 0: gold (1750) below silver (2000), and gold is tested first.
      {1800, 11, 0, 3},
      {2100, 11, 0, 3},
      {1749, 11, 0, 1},
      {1600, 11, 0, 1},
      // Exam thresholds.
      {3000, 0, 4, 3},
      {2999, 0, 4, 2},
      // Every won drive on AMSTERDAM with 0 points or more is gold.
      {0, 19, 0, 3},
      {0, 19, 4, 3},
      {-1, 19, 0, 0},
      // Mile challenges never earn a medal.
      {5000, 13, 99, 0},
      {5000, 11, 99, 0},
  };
  for (const MedalCase& c : cases) {
    EXPECT_EQ(LevelsInfo::MedalFor(c.xp_points, c.map, c.route), c.medal)
        << c.xp_points << " points on map " << c.map << " route " << c.route;
  }
}

// Ids just outside 0 to 19 give an empty name rather than an error.
TEST(LevelsInfoTest, MapNames) {
  const std::vector<std::pair<int, std::string>> cases = {
      {0, "SAN FRANCISCO"},  {1, "GENEVE"},     {3, "MUNCHEN"},    {4, "ITALIAN LAKES"},
      {9, "LONDON"},         {11, "TOKYO"},     {13, "SAO PAOLO"}, {16, "RIO DE JANEIRO"},
      {18, "SNOW MOUNTAIN"}, {19, "AMSTERDAM"}, {-1, ""},          {20, ""},
  };
  for (const auto& [id, name] : cases) EXPECT_EQ(LevelsInfo::MapName(id), name) << "map " << id;
}

TEST(LevelsInfoTest, DrivesOnLeftOnlyInLondonLiverpoolTokyoAndIreland) {
  // Starts at -1 and includes k_map_count itself, so ids on both sides of the valid range are
  // checked to drive on the right.
  for (int map = -1; map <= LevelsInfo::k_map_count; ++map) {
    EXPECT_EQ(LevelsInfo::DrivesOnLeft(map), map >= 9 && map <= 12) << "map " << map;
  }
}

// Challenge types count from 1 to 10; 0 means an ordinary lesson and has no entry. The has_value
// assertions stop the test before an empty optional is dereferenced.
TEST(LevelsInfoTest, ChallengeLookup) {
  const auto first = LevelsInfo::Challenge(1);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->scene, (LevelsInfo::MapLevel{0, 3}));
  EXPECT_EQ(first->name, "Top Speed Run");

  const auto quarter = LevelsInfo::Challenge(7);
  ASSERT_TRUE(quarter.has_value());
  EXPECT_EQ(quarter->scene, (LevelsInfo::MapLevel{13, 99}));
  EXPECT_EQ(quarter->name, "1/4 Mile");

  const auto last = LevelsInfo::Challenge(10);
  ASSERT_TRUE(last.has_value());
  EXPECT_EQ(last->scene, (LevelsInfo::MapLevel{18, 2}));
  EXPECT_EQ(last->name, "No Damage");
  EXPECT_FALSE(last->unlocks.has_value());

  for (int type : {-1, 0, 11}) EXPECT_FALSE(LevelsInfo::Challenge(type).has_value()) << type;
}

TEST(LevelsInfoTest, EachChallengeUnlocksTheSceneOfTheNext) {
  // Stops one short of k_challenge_count, because the last challenge has no successor and unlocks
  // nothing. For type 6 the unlocked scene must be map 13 level 99, where challenge 7 takes place.
  for (int type = 1; type < LevelsInfo::k_challenge_count; ++type) {
    const auto c = LevelsInfo::Challenge(type);
    const auto next = LevelsInfo::Challenge(type + 1);
    ASSERT_TRUE(c && next) << type;
    ASSERT_TRUE(c->unlocks.has_value()) << type;
    EXPECT_EQ(*c->unlocks, next->scene) << "challenge " << type;
  }
}

struct RecomputeCase {
  int map;
  int stored_type;
  int expected;
};

// The stored type matters in two cases only: 0 stays 0, and a map without a challenge returns it
// unchanged. Otherwise the map wins, so map 0 with stored type 5 gives 1. The zero check has to
// come first, or map 18 with type 0 would become 10.
TEST(LevelsInfoTest, ChallengeTypeIsRecomputedFromTheMap) {
  const std::vector<RecomputeCase> cases = {
      {0, 5, 1},
      {4, 1, 2},
      {3, 1, 3},
      {8, 1, 4},
      {5, 1, 5},
      {16, 1, 6},
      {13, 1, 7},
      {14, 1, 8},
      {11, 1, 9},
      {18, 1, 10},
      // A map with no challenge keeps the stored type.
      {1, 7, 7},
      {19, 3, 3},
      {-1, 4, 4},
      // An ordinary lesson is never turned into a challenge.
      {0, 0, 0},
      {18, 0, 0},
  };
  for (const RecomputeCase& c : cases) {
    EXPECT_EQ(LevelsInfo::ChallengeTypeForMap(c.map, c.stored_type), c.expected)
        << "map " << c.map << " stored " << c.stored_type;
  }
}

}  // namespace

/*
 * Answers lookups on constant tables of medal thresholds, map names and challenges, checking each
 * id against its range before using it as an index. Scoring runs through MedalFor, which turns
 * away levels without medals and then compares the points with the row from GetLevelXP. The
 * challenge table is read by type or searched by scene map. An id out of range gives a fallback
 * value, not an error, and nothing here is mutable, so calls may come in any order.
 */
#include "game/profile/levels_info.h"

namespace {

using Thresholds = std::array<int, 3>;

// Maps 0..18 by level 0..4: bronze, silver, gold. Map 19 has no thresholds at all.
constexpr int k_maps_with_thresholds = 19;
// Position is meaning: the row index is the map id. A row left out would still compile and be
// filled with zeros, which MedalFor grades as gold from 0 points up.
constexpr Thresholds k_xp[k_maps_with_thresholds][LevelsInfo::k_level_count] = {
    {{1000, 1200, 1650},
     {1000, 1200, 1800},
     {1000, 1200, 1650},
     {1000, 1200, 2000},
     {1000, 1200, 3000}},
    {{1000, 1200, 2050},
     {1000, 1200, 2000},
     {1000, 1200, 2050},
     {1000, 1200, 2450},
     {1000, 1200, 3250}},
    {{1000, 1200, 1450},
     {1000, 1200, 2300},
     {700, 1000, 1250},
     {1000, 1200, 1625},
     {1000, 1200, 2500}},
    {{1000, 1200, 1450},
     {1000, 1200, 1800},
     {1000, 1200, 1950},
     {1000, 1200, 2000},
     {1000, 1200, 3000}},
    {{1000, 1200, 1800},
     {1000, 1200, 1850},
     {1000, 1200, 1750},
     {1000, 1200, 1900},
     {1000, 1200, 2250}},
    {{1000, 1200, 2250},
     {1000, 1200, 2300},
     {1000, 1200, 2500},
     {1000, 1200, 3500},
     {1000, 1200, 3800}},
    {{700, 1200, 1500},
     {700, 1200, 1500},
     {1000, 1200, 1700},
     {1000, 1200, 2000},
     {1000, 1500, 2500}},
    {{700, 1000, 1500},
     {1000, 1200, 1700},
     {1000, 1200, 1700},
     {1000, 1200, 2000},
     {1000, 1200, 3000}},
    {{1000, 1200, 1650},
     {700, 1000, 1350},
     {1000, 1200, 1600},
     {1000, 1200, 1850},
     {1000, 1200, 1600}},
    {{1000, 1500, 2050},
     {1000, 1500, 2300},
     {1000, 1500, 2000},
     {1000, 1500, 2500},
     {1000, 1500, 3000}},
    {{1000, 1200, 2050},
     {1000, 1500, 2000},
     {1000, 1500, 2050},
     {1000, 1500, 2450},
     {1000, 1700, 3250}},
    // Level 0's gold lies below its silver; kept as every existing profile's medals assume.
    {{1000, 2000, 1750},
     {1000, 1500, 1950},
     {1000, 1500, 2400},
     {1000, 1500, 2075},
     {1000, 1500, 2550}},
    {{700, 1000, 1350},
     {1000, 1200, 1550},
     {1000, 1200, 1650},
     {800, 1000, 1300},
     {1000, 1200, 1500}},
    {{1000, 1200, 1600},
     {1000, 1200, 1650},
     {1000, 1500, 1950},
     {1000, 1500, 1900},
     {1000, 1800, 2400}},
    {{1000, 1200, 1750},
     {1000, 1200, 1750},
     {1000, 1200, 2000},
     {1000, 1200, 2100},
     {1000, 1200, 2250}},
    {{1000, 1200, 1650},
     {1000, 1200, 1750},
     {1000, 1200, 1800},
     {1000, 1200, 1900},
     {1000, 1200, 1850}},
    {{1000, 1200, 1700},
     {1000, 1200, 1600},
     {1000, 1200, 1750},
     {1000, 1200, 1700},
     {700, 1000, 1400}},
    {{1000, 1200, 1700},
     {1000, 1200, 1600},
     {1000, 1200, 1750},
     {1000, 1200, 1700},
     {700, 1000, 1400}},
    {{1000, 2000, 3000},
     {1000, 2000, 3000},
     {1000, 2000, 3000},
     {1000, 2000, 3000},
     {1000, 2000, 3000}},
};
// MedalFor turns away levels outside 0..4 first, so these values reach direct callers of
// GetLevelXP but never decide a medal.
constexpr Thresholds k_other_level_xp = {1000, 2000, 3000};
constexpr Thresholds k_other_map_xp = {0, 0, 0};

// Indexed by map id, so reordering the names also changes what DrivesOnLeft and the challenge
// scenes refer to.
constexpr std::string_view k_map_names[LevelsInfo::k_map_count] = {
    "SAN FRANCISCO", "GENEVE",         "MILANO",   "MUNCHEN",       "ITALIAN LAKES",
    "LOS ANGELES",   "MIAMI",          "ATLANTA",  "CANYON",        "LONDON",
    "LIVERPOOL",     "TOKYO",          "IRELAND",  "SAO PAOLO",     "HAVANA",
    "CAPE TOWN",     "RIO DE JANEIRO", "ISTANBUL", "SNOW MOUNTAIN", "AMSTERDAM",
};

using MapLevel = LevelsInfo::MapLevel;

// Types 1..10 in order; each one unlocks the scene of the next.
constexpr LevelsInfo::ChallengeInfo k_challenges[LevelsInfo::k_challenge_count] = {
    {1, {0, 3}, "Top Speed Run", MapLevel{4, 3}},
    {2, {4, 3}, "Timer Run", MapLevel{3, 2}},
    {3, {3, 2}, "Max 2 mistakes", MapLevel{8, 3}},
    {4, {8, 3}, "Top Speed Camera", MapLevel{5, 1}},
    {5, {5, 1}, "Max 1 mistake", MapLevel{16, 3}},
    {6, {16, 3}, "Timer Run", MapLevel{13, LevelsInfo::k_mile_level}},
    {7, {13, LevelsInfo::k_mile_level}, "1/4 Mile", MapLevel{14, 1}},
    {8, {14, 1}, "No Mistake", MapLevel{11, LevelsInfo::k_mile_level}},
    {9, {11, LevelsInfo::k_mile_level}, "1/2 Mile", MapLevel{18, 2}},
    {10, {18, 2}, "No Damage", std::nullopt},
};

}  // namespace

std::array<int, 3> LevelsInfo::GetLevelXP(int m_map, int m_level) {
  // The map is tested before the level: map 19 with level 99 gives 0/0/0, not 1000/2000/3000.
  if (m_map < 0 || m_map >= k_maps_with_thresholds) return k_other_map_xp;
  if (m_level < 0 || m_level >= k_level_count) return k_other_level_xp;
  return k_xp[m_map][m_level];
}

std::string_view LevelsInfo::MapName(int id) {
  if (id < 0 || id >= k_map_count) return {};
  return k_map_names[id];
}

std::optional<LevelsInfo::ChallengeInfo> LevelsInfo::Challenge(int type) {
  if (type < 1 || type > k_challenge_count) return std::nullopt;
  // Relies on the table being in type order: type 7 reads index 6, the 1/4 Mile.
  return k_challenges[type - 1];
}

int LevelsInfo::ChallengeTypeForMap(int map, int stored_type) {
  // Ordinary lessons also run on maps that host a challenge, so without this exit a lesson on map
  // 0 would become challenge 1.
  if (stored_type <= 0) return stored_type;
  for (const ChallengeInfo& c : k_challenges) {
    // The level is not compared. No two scenes share a map, so the first match is the sole one:
    // map 8 with stored type 1 gives 4.
    if (c.scene.map == map) return c.type;
  }
  return stored_type;
}

int LevelsInfo::MedalFor(int xp_points, int map, int route) {
  // Must come before the lookup: level 99 would otherwise get the 1000/2000/3000 fallback and earn
  // medals.
  if (route < 0 || route > k_exam_level) return k_no_medal;
  const Thresholds t = GetLevelXP(map, route);
  // Thresholds are inclusive. On map 0, level 0 (1000/1200/1650), 1199 points give bronze, 1200
  // silver and 1650 gold.
  if (xp_points >= t[2]) return k_gold;
  if (xp_points >= t[1]) return k_silver;
  if (xp_points >= t[0]) return k_bronze;
  return k_no_medal;
}

bool LevelsInfo::DrivesOnLeft(int map) { return map >= 9 && map <= 12; }

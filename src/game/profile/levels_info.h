// The catalogue of what can be played: the twenty maps and their names, the five levels of
// every map (four lessons and an exam), the chain of ten challenges that reuse some of the
// maps, and the experience-point thresholds of the bronze, silver and gold medals together
// with the rule that turns a drive's points into a medal. Pure data; progress through it is
// stored in the profile.
#pragma once

#include <array>
#include <optional>
#include <string_view>

class LevelsInfo {
 public:
  LevelsInfo() = delete;

  static constexpr int k_map_count = 20;   // map ids 0..19
  static constexpr int k_level_count = 5;  // level indexes 0..3 are lessons, 4 the exam
  static constexpr int k_exam_level = 4;
  static constexpr int k_mile_level = 99;       // the level scene of the quarter and half mile
  static constexpr int k_challenge_count = 10;  // challenge types 1..10; 0 = ordinary lesson

  // Medals as the profile stores them.
  static constexpr int k_no_medal = 0;
  static constexpr int k_bronze = 1;
  static constexpr int k_silver = 2;
  static constexpr int k_gold = 3;

  struct MapLevel {
    int map;
    int level;
    friend bool operator==(const MapLevel&, const MapLevel&) = default;
  };

  struct ChallengeInfo {
    int type;
    MapLevel scene;                   // where it is played
    std::string_view name;            // shown on the failure screen
    std::optional<MapLevel> unlocks;  // the next challenge's scene; none after the last
  };

  // Bronze, silver and gold thresholds of one drive. Levels outside 0..4 on maps 0..18 give
  // 1000/2000/3000; maps outside 0..18 give 0/0/0. A new array every call.
  static std::array<int, 3> GetLevelXP(int m_map, int m_level);

  // The display name of a map; empty for an unknown id.
  static std::string_view MapName(int id);

  static std::optional<ChallengeInfo> Challenge(int type);

  // A drive that starts with a challenge type above 0 takes the challenge of its map; a map
  // with no challenge, or an ordinary lesson, keeps `stored_type`.
  static int ChallengeTypeForMap(int map, int stored_type);

  // The medal a won drive earns. Gold is tested first, so where the gold threshold lies
  // below silver (map 11, level 0) a score between them is gold. Levels outside 0..4 (the
  // mile challenges) never earn a medal.
  static int MedalFor(int xp_points, int map, int route);

  // Maps where traffic keeps left, so the drive swaps the on-screen mirrors.
  static bool DrivesOnLeft(int map);
};

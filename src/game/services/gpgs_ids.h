// The game-services identifiers of the seven achievements and three leaderboards. The
// values are our account's settings; the names are what the game code uses.
#pragma once

#include <array>
#include <string_view>

namespace Tandrel {

struct GPGSIds {
  static constexpr std::string_view achievement_junior_driver_1000_xp = "junior_driver_1000_xp";
  static constexpr std::string_view achievement_good_driver_20000_xp = "good_driver_20000_xp";
  static constexpr std::string_view achievement_senior_driver_40000_xp = "senior_driver_40000_xp";
  static constexpr std::string_view achievement_pro_driver_75000_xp = "pro_driver_75000_xp";
  static constexpr std::string_view achievement_rule_the_roads__100000_xp =
      "rule_the_roads_100000_xp";
  static constexpr std::string_view achievement_best_driver_250000_xp = "best_driver_250000_xp";
  static constexpr std::string_view achievement_200_mph_320_kmh = "200_mph_320_kmh";

  static constexpr std::string_view leaderboard_top_xp = "top_xp";
  static constexpr std::string_view leaderboard_top_playtime = "top_playtime";
  static constexpr std::string_view leaderboard_top_driven_distance = "top_driven_distance";
};

struct GPGSName {
  std::string_view id;
  std::string_view name;  // what the services' screens show
};

// Every achievement and board with the name its screen shows, for a provider to set up.
inline constexpr std::array<GPGSName, 7> kGPGSAchievements{{
    {GPGSIds::achievement_junior_driver_1000_xp, "Junior driver (1000 XP)"},
    {GPGSIds::achievement_good_driver_20000_xp, "Good driver (20000 XP)"},
    {GPGSIds::achievement_senior_driver_40000_xp, "Senior driver (40000 XP)"},
    {GPGSIds::achievement_pro_driver_75000_xp, "Pro driver (75000 XP)"},
    {GPGSIds::achievement_rule_the_roads__100000_xp, "Rule the roads (100000 XP)"},
    {GPGSIds::achievement_best_driver_250000_xp, "Best driver (250000 XP)"},
    {GPGSIds::achievement_200_mph_320_kmh, "200 mph (320 km/h)"},
}};
inline constexpr std::array<GPGSName, 3> kGPGSLeaderboards{{
    {GPGSIds::leaderboard_top_xp, "Top XP"},
    {GPGSIds::leaderboard_top_playtime, "Top playtime (minutes)"},
    {GPGSIds::leaderboard_top_driven_distance, "Top driven distance (km)"},
}};

}  // namespace Tandrel

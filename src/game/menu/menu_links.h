// The addresses the main menu opens: the makers' pages, the stores and the promoted game.
// They are our account's settings; the code names them, never spells them out twice.
#pragma once

#include <string>
#include <string_view>

namespace menu_links {

inline constexpr const char* k_makers_facebook = "https://www.facebook.com/vestraly";
inline constexpr const char* k_makers_google = "https://www.vestraly.com/google";
inline constexpr const char* k_makers_instagram = "https://www.instagram.com/vestraly";
inline constexpr const char* k_makers_youtube = "https://www.youtube.com/@vestraly";
inline constexpr const char* k_makers_tiktok = "https://www.tiktok.com/@vestraly";
inline constexpr const char* k_privacy_policy = "https://www.vestraly.com/privacy";
inline constexpr const char* k_makers_games = "https://www.vestraly.com/games";
inline constexpr const char* k_app_store_developer = "https://apps.apple.com/developer/vestraly";
inline constexpr const char* k_google_play_developer =
    "https://play.google.com/store/apps/developer?id=Vestraly";
// The makers' other game that the menu promotes, by its store package id.
inline constexpr const char* k_promoted_game_package = "com.vestraly.haulmark";

// The platforms that take the App Store's pages.
inline bool IsApplePlatform(std::string_view platform) {
  return platform == "iPhone" || platform == "iOS";
}

// A game's store page: the store application's link on a phone, the store's web page in a
// desktop or development run.
inline std::string StorePage(std::string_view package, std::string_view platform) {
  if (platform == "Android") return "market://details?id=" + std::string(package);
  return "https://play.google.com/store/apps/details?id=" + std::string(package);
}

}  // namespace menu_links

// The player's profile: everything the game remembers between runs, one GetX/SetX pair
// per stored fact over the bound preference store, read and written at once with no save
// step. Also holds the drive globals that carry the menu's choice into the gameplay scene
// for the life of the process. Keys, types and defaults live in profile_facts.h.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/preference_store.h"

class Level {
 public:
  Level() = delete;

  // The store every accessor goes through; nullptr unbinds. While none is bound, getters
  // return defaults and setters drop their value (with one warning).
  static void UseStore(engine::PreferenceStore* store);
  static engine::PreferenceStore* Store();

  // Settings.
  static int GetMetricsManual();
  static void SetMetricsManual(int v);
  static int GetSpeed();
  static void SetSpeed(int v);
  static int GetGear();
  static void SetGear(int v);
  static int GetDrivingMode();
  static void SetDrivingMode(int v);
  static int GetSliderPedals();
  static void SetSliderPedals(int v);
  static float GetSensitivity();
  static void SetSensitivity(float v);
  static float GetVolume();
  static void SetVolume(float v);
  static int GetGameCamera();
  static void SetGameCamera(int v);
  static float GetInteriorZoom();
  static void SetInteriorZoom(float v);
  static int GetRenderMirrors();
  static void SetRenderMirrors(int v);
  static int GetMirrorsMode();
  static void SetMirrorsMode(int v);
  static int GetShadowsHigh();
  static void SetShadowsHigh(int v);
  static int GetAntialiasing();
  static void SetAntialiasing(int v);
  static int GetESP();
  static void SetESP(int v);
  static int GetArcader();
  static void SetArcader(int v);
  static int GetDeviceRange();
  static void SetDeviceRange(int v);
  static int GetDeviceRangeManual();
  static void SetDeviceRangeManual(int v);
  static int GetResolution();
  static void SetResolution(int v);
  static int GetResolutionManual();
  static void SetResolutionManual(int v);
  static int GetDeviceResolutionX();
  static void SetDeviceResolutionX(int v);
  static int GetDeviceResolutionY();
  static void SetDeviceResolutionY(int v);
  static std::string GetLicensePlateText();
  static void SetLicensePlateText(std::string_view v);
  static std::string GetLanguage();
  static void SetLanguage(std::string_view v);

  // Current choice.
  static int GetMap();
  static void SetMap(int v);
  static int GetChallengeType();
  static void SetChallengeType(int v);
  static int GetVehicle();
  static void SetVehicle(int v);
  static float GetGameTime();
  static void SetGameTime(float v);
  static int GetWeather();
  static void SetWeather(int v);

  // Economy and progress.
  static int GetMoney();
  static void SetMoney(int v);
  static int GetTotalXP();
  static void SetTotalXP(int v);
  static int GetLevel();
  static void SetLevel(int v);
  static float GetTotalDistance();
  static void SetTotalDistance(float v);
  static int GetTotalTime();
  static void SetTotalTime(int v);
  static int GetTotalJobsDone();
  static void SetTotalJobsDone(int v);
  static int GetLevelInfo(int m, int lev);
  static void SetLevelInfo(int m, int lev, int i);
  static int GetLevelStars(int m, int lev);
  static void SetLevelStars(int m, int lev, int i);
  static int GetLevelInfoForChallenges(int m, int lev);
  static void SetLevelInfoForChallenges(int m, int lev, int i);
  static int GetCollectedCoin(int c);
  static void SetCollectedCoin(int c, int b);
  static int GetPurchasedVehicle(int v);
  static void SetPurchasedVehicle(int v, int b);
  static int GetPurchasedVehicleTime(int v);
  static void SetPurchasedVehicleTime(int v, int t);
  static int GetFirstTime();
  static void SetFirstTime(int v);
  static int GetPlayTimes();
  static void SetPlayTimes(int v);
  static int GetTutorial();
  static void SetTutorial(int v);
  static int GetSetDrivingPopup();
  static void SetSetDrivingPopup(int v);

  // Vehicle customisation, per vehicle id.
  static int GetVehiclePaint(int vehID);
  static void SetVehiclePaint(int vehID, int b);
  static int GetVehicleWheels(int vehID);
  static void SetVehicleWheels(int vehID, int b);
  static int GetVehicleWindows(int vehID);
  static void SetVehicleWindows(int vehID, int b);

  // Social rewards and services.
  static int GetGameRated();
  static void SetGameRated(int v);
  static int GetFbLiked();
  static void SetFbLiked(int v);
  static int GetYoutubeSubscribed();
  static void SetYoutubeSubscribed(int v);
  static int GetTikTokFollow();
  static void SetTikTokFollow(int v);
  static int GetInstagram();
  static void SetInstagram(int v);
  static int GetHaulmarkInstall();
  static void SetHaulmarkInstall(int v);
  static int GetFbShared();
  static void SetFbShared(int v);
  static int GetFbShareUnlockVehicle();
  static void SetFbShareUnlockVehicle(int v);
  static int GetLastTimeRewardedVideo();
  static void SetLastTimeRewardedVideo(int v);
  static int GetReached200MPH();
  static void SetReached200MPH(int v);
  // Signed in when the key exists; signing out deletes it rather than storing 0.
  static bool GetLoggedToGameServices();
  static void SetLoggedToGameServices(bool v);
  // Achievement ids already unlocked for a game-services player. A stored value that is not
  // a JSON array of strings reads as an empty list and logs "Error deserializing: ...";
  // an empty list deletes the key.
  static std::vector<std::string> GetAchievementList(std::string_view playerUniqueId);
  static void SetAchievementList(std::string_view playerUniqueId,
                                 const std::vector<std::string>& list);

  // Multiplayer.
  static std::string GetMPUsername();
  static void SetMPUsername(std::string_view v);
  static std::string GetMultiplayerMap();
  static void SetMultiplayerMap(std::string_view v);

  // Analytics one-shot flags.
  static int GetAnalyticsDriveMode();
  static void SetAnalyticsDriveMode(int v);
  static int GetAnalyticsGraphics();
  static void SetAnalyticsGraphics(int v);
  static int GetAnalyticsPedals();
  static void SetAnalyticsPedals(int v);

  // Kept for free-ride saving and later features; nothing calls them yet.
  static int GetGold();
  static void SetGold(int v);
  static engine::Vec3 GetVehiclePos();
  static void SetVehiclePos(const engine::Vec3& v);
  static engine::Vec3 GetVehicleRot();
  static void SetVehicleRot(const engine::Vec3& v);
  static int GetTrailer();
  static void SetTrailer(int v);
  static engine::Vec3 GetTrailerPos();
  static void SetTrailerPos(const engine::Vec3& v);
  static engine::Vec3 GetTrailerRot();
  static void SetTrailerRot(const engine::Vec3& v);
  static int GetSavedOnce();
  static void SetSavedOnce(int v);
  static int GetFatigue();
  static void SetFatigue(int v);
  static float GetFuel(int v);
  static void SetFuel(int v, float f);
  static float GetOil(int v);
  static void SetOil(int v, float f);
  static int GetVehicleDamage(int v);
  static void SetVehicleDamage(int v, int d);
  static int GetTrailerDamage();
  static void SetTrailerDamage(int v);
  static int GetJobCargo();
  static void SetJobCargo(int v);
  static int GetJobDestCity();
  static void SetJobDestCity(int v);
  static int GetJobDestCompany();
  static void SetJobDestCompany(int v);
  static int GetJobReward();
  static void SetJobReward(int v);
  static float GetJobDistance();
  static void SetJobDistance(float v);
  static int GetHiredDriver(int d);
  static void SetHiredDriver(int d, int b);
  static int GetVehicleExhaust(int v);
  static void SetVehicleExhaust(int v, int b);
  static int GetVehicleBullbar(int v);
  static void SetVehicleBullbar(int v, int b);
  static std::string GetVehicleNameplate(int v);
  static void SetVehicleNameplate(int v, std::string_view s);
  static int GetVehicleEngine(int v);
  static void SetVehicleEngine(int v, int b);
  static int GetVehicleVisor(int v);
  static void SetVehicleVisor(int v, int b);
  static int GetSpeedLimiter();
  static void SetSpeedLimiter(int v);
  static int GetHideDashboard();
  static void SetHideDashboard(int v);
  static int GetDailyRewardTime();
  static void SetDailyRewardTime(int v);
  static int GetFbScoreShared();
  static void SetFbScoreShared(int v);
  static int GetMultiplayerVehicle();
  static void SetMultiplayerVehicle(int v);
  static int GetAnalyticsMetrics();
  static void SetAnalyticsMetrics(int v);

  // Drive globals: never stored, zero at process start. The menu and the lobby write them;
  // the drive start and the loading scene read them.
  inline static int route = 0;        // level inside the map: 0..3 lessons, 4 exam, 99 mile
  inline static int loadGame = 0;     // 1: the loading scene goes on to gameplay, 0: to menu
  inline static int multiplayer = 0;  // 1 while the drive belongs to a room
  inline static int freeride = 0;     // 1: no lesson rules, no timer, no score
  inline static int showads = 0;
  inline static int host = 0;         // 1: this player creates the room
  inline static int map_id = 0;       // map of the multiplayer room
  inline static int mp_spawnpos = 0;  // spawn slot in a room
  inline static int mp_mode = 0;      // 0 free ride, 1 race, 2 catch the flag
  inline static std::vector<int> selected_bus_stops_in_order;
};

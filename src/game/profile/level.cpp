// Every accessor is one line over the typed helpers below, so the only place a key, its
// type and its default appear is the fact descriptor in profile_facts.h.
#include "game/profile/level.h"

#include <cctype>
#include <cstdint>
#include <type_traits>

#include "game/profile/profile_facts.h"
#include "platform/log.h"

namespace {

// Shared by every accessor of Level. The pointer is borrowed: nothing here deletes it, so whoever
// binds a store keeps it alive until UseStore replaces it or unbinds it with nullptr.
engine::PreferenceStore* g_store = nullptr;
// Set by the first dropped write and cleared by UseStore, so a later unbinding gets its own
// warning instead of staying silent.
bool g_warned_unbound = false;

// Writing with no store is a wiring mistake at start-up, not a player fault: say it once
// rather than once per setter call.
engine::PreferenceStore* WritableStore() {
  // Both tests are needed: the pointer alone would log on every dropped write, the flag alone
  // would log while a store is bound.
  if (g_store == nullptr && !g_warned_unbound) {
    g_warned_unbound = true;
    engine::log::Warning("Level: no preference store bound; profile writes are dropped");
  }
  // Still null when nothing is bound, with or without a warning, so each caller tests the result
  // before using it.
  return g_store;
}

// The Get overloads are chosen by the type of the fallback, which therefore does two jobs: it
// picks the store call and it is the answer when no store is bound. Reading unbound gives no
// warning; only writes go through WritableStore.
int Get(std::string_view key, std::int32_t fallback) {
  return g_store != nullptr ? g_store->GetInt(key, fallback) : fallback;
}
float Get(std::string_view key, float fallback) {
  return g_store != nullptr ? g_store->GetFloat(key, fallback) : fallback;
}
// Returns an owning string. The fallback view is copied, so the result does not depend on the
// storage behind it.
std::string Get(std::string_view key, std::string_view fallback) {
  return g_store != nullptr ? g_store->GetString(key, fallback) : std::string(fallback);
}

// The Put overloads mirror Get, but here the type of the value decides. The value must already
// have the fact's type when it arrives, or it would be stored as a type that the matching Get does
// not ask for; Write takes care of that through its parameter type.
void Put(std::string_view key, std::int32_t v) {
  if (auto* store = WritableStore()) store->SetInt(key, v);
}
void Put(std::string_view key, float v) {
  if (auto* store = WritableStore()) store->SetFloat(key, v);
}
void Put(std::string_view key, std::string_view v) {
  if (auto* store = WritableStore()) store->SetString(key, v);
}

// Keeps the value argument out of template deduction, so T comes from the descriptor alone.
// Passing the int 1 to a float fact then converts it to 1.0f and stores a float; with a plain T
// parameter the compiler would deduce both float and int and reject the call.
template <typename T>
using ValueOf = std::type_identity_t<T>;

// The FactKey tag selects the Read and Write overloads, so giving an index to a plain fact, or too
// few to an indexed one, fails to compile. The return type is auto because it follows Get: a text
// fact whose fallback is a view still comes back as std::string.
template <typename T>
auto Read(const TypedFact<T, FactKey::Plain>& f) {
  return Get(f.key, f.fallback);
}
template <typename T>
void Write(const TypedFact<T, FactKey::Plain>& f, ValueOf<T> v) {
  Put(f.key, v);
}
// Each index has an entry of its own under the key MemberKey builds, while the fallback is shared
// by the whole family. The index is not range checked here, so callers must pass a meaningful one.
template <typename T>
auto Read(const TypedFact<T, FactKey::OneIndex>& f, int index) {
  return Get(ProfileFacts::MemberKey(f.key, index), f.fallback);
}
template <typename T>
void Write(const TypedFact<T, FactKey::OneIndex>& f, int index, ValueOf<T> v) {
  Put(ProfileFacts::MemberKey(f.key, index), v);
}
// The order of m and lev is part of the stored key. Read and Write must hand them to MemberKey in
// the same order, or values already saved would no longer be found.
template <typename T>
auto Read(const TypedFact<T, FactKey::TwoIndexes>& f, int m, int lev) {
  return Get(ProfileFacts::MemberKey(f.key, m, lev), f.fallback);
}
template <typename T>
void Write(const TypedFact<T, FactKey::TwoIndexes>& f, int m, int lev, ValueOf<T> v) {
  Put(ProfileFacts::MemberKey(f.key, m, lev), v);
}

// A vector is three separate float facts, and each falls back on its own: if only x was ever
// stored, the result is the stored x with the default y and z.
engine::Vec3 Read(const Vec3Fact& f) { return {Read(f.x), Read(f.y), Read(f.z)}; }
// Three independent writes, not one combined entry. With no store bound all three are dropped, yet
// the warning appears at most once.
void Write(const Vec3Fact& f, const engine::Vec3& v) {
  Write(f.x, v.x);
  Write(f.y, v.y);
  Write(f.z, v.z);
}

// Empty text counts as blank too, since the loop then has nothing to reject.
bool IsBlank(std::string_view text) {
  for (char c : text) {
    // The cast matters: std::isspace is undefined for negative values other than EOF, and where
    // char is signed the bytes of non-ASCII UTF-8 text are negative.
    if (std::isspace(static_cast<unsigned char>(c)) == 0) return false;
  }
  return true;
}

}  // namespace

// Call this before the first accessor that should see stored values. Switching stores moves no
// data: later reads simply answer from the new one. Clearing the flag lets the next dropped write
// warn again.
void Level::UseStore(engine::PreferenceStore* store) {
  g_store = store;
  g_warned_unbound = false;
}

// May be null, and the caller does not own the result.
engine::PreferenceStore* Level::Store() { return g_store; }

// The presence of the key is the whole answer and its value is never looked at, so even a stored 0
// would read as signed in. With no store the answer is false.
bool Level::GetLoggedToGameServices() {
  return g_store != nullptr && g_store->HasKey(fact::logged_to_game_services.key);
}

// Goes to the store directly because Write can only set a value. Writing 0 for signed out would
// leave the key in place, and GetLoggedToGameServices would go on returning true.
void Level::SetLoggedToGameServices(bool v) {
  auto* store = WritableStore();
  if (store == nullptr) return;
  if (v) {
    store->SetInt(fact::logged_to_game_services.key, 1);
  } else {
    store->DeleteKey(fact::logged_to_game_services.key);
  }
}

// The list is empty when no store is bound, when the stored text is blank and when it cannot be
// parsed. Only the last case logs, and the caller cannot tell them apart from the result.
std::vector<std::string> Level::GetAchievementList(std::string_view playerUniqueId) {
  std::vector<std::string> list;
  if (g_store == nullptr) return list;
  // The player id is part of the key, so players sharing a device do not share a list.
  const std::string text =
      g_store->GetString(ProfileFacts::PlayerKey(fact::achievement_list.key, playerUniqueId));
  // Blank text is not valid JSON, so it is answered here as an empty list and never reaches the
  // parser, where it could be reported as an error.
  if (IsBlank(text)) return list;
  std::string error;
  if (!ProfileFacts::ParseAchievementList(text, list, error)) {
    engine::log::Error("Error deserializing: " + error);
    // The parser fills the list directly, so clearing it makes sure no ids read before the failure
    // leak out as a partial result.
    list.clear();
  }
  return list;
}

// Replaces the stored list and merges nothing. With a and b stored, passing only c leaves just c,
// so to add an id, read the list, append to it and pass the whole list back.
void Level::SetAchievementList(std::string_view playerUniqueId,
                               const std::vector<std::string>& list) {
  auto* store = WritableStore();
  if (store == nullptr) return;
  const std::string key = ProfileFacts::PlayerKey(fact::achievement_list.key, playerUniqueId);
  if (list.empty()) {
    store->DeleteKey(key);
    return;
  }
  std::string json;
  std::string error;
  // A list that cannot be written (an id that is not UTF-8) keeps the stored one: losing
  // the unlocked ids would be worse than missing the newest.
  if (!ProfileFacts::SerializeAchievementList(list, json, error)) {
    engine::log::Error("Error serializing: " + error);
    return;
  }
  // Reached only after the whole list was serialised, so a failure cannot leave half-written text
  // under the key.
  store->SetString(key, json);
}

// Settings.
int Level::GetMetricsManual() { return Read(fact::metrics_manual); }
// Like the other one-line setters, this stores the value as given, with no clamping or range
// check. Limits belong to the caller.
void Level::SetMetricsManual(int v) { Write(fact::metrics_manual, v); }
int Level::GetSpeed() { return Read(fact::speed); }
void Level::SetSpeed(int v) { Write(fact::speed, v); }
int Level::GetGear() { return Read(fact::gear); }
void Level::SetGear(int v) { Write(fact::gear, v); }
int Level::GetDrivingMode() { return Read(fact::driving_mode); }
void Level::SetDrivingMode(int v) { Write(fact::driving_mode, v); }
int Level::GetSliderPedals() { return Read(fact::slider_pedals); }
void Level::SetSliderPedals(int v) { Write(fact::slider_pedals, v); }
float Level::GetSensitivity() { return Read(fact::sensitivity); }
void Level::SetSensitivity(float v) { Write(fact::sensitivity, v); }
float Level::GetVolume() { return Read(fact::volume); }
void Level::SetVolume(float v) { Write(fact::volume, v); }
int Level::GetGameCamera() { return Read(fact::game_camera); }
void Level::SetGameCamera(int v) { Write(fact::game_camera, v); }
float Level::GetInteriorZoom() { return Read(fact::interior_zoom); }
void Level::SetInteriorZoom(float v) { Write(fact::interior_zoom, v); }
int Level::GetRenderMirrors() { return Read(fact::render_mirrors); }
void Level::SetRenderMirrors(int v) { Write(fact::render_mirrors, v); }
int Level::GetMirrorsMode() { return Read(fact::mirrors_mode); }
void Level::SetMirrorsMode(int v) { Write(fact::mirrors_mode, v); }
int Level::GetShadowsHigh() { return Read(fact::shadows_high); }
void Level::SetShadowsHigh(int v) { Write(fact::shadows_high, v); }
int Level::GetAntialiasing() { return Read(fact::antialiasing); }
void Level::SetAntialiasing(int v) { Write(fact::antialiasing, v); }
int Level::GetESP() { return Read(fact::esp); }
void Level::SetESP(int v) { Write(fact::esp, v); }
int Level::GetArcader() { return Read(fact::arcader); }
void Level::SetArcader(int v) { Write(fact::arcader, v); }
int Level::GetDeviceRange() { return Read(fact::device_range); }
void Level::SetDeviceRange(int v) { Write(fact::device_range, v); }
int Level::GetDeviceRangeManual() { return Read(fact::device_range_manual); }
void Level::SetDeviceRangeManual(int v) { Write(fact::device_range_manual, v); }
int Level::GetResolution() { return Read(fact::resolution); }
void Level::SetResolution(int v) { Write(fact::resolution, v); }
int Level::GetResolutionManual() { return Read(fact::resolution_manual); }
void Level::SetResolutionManual(int v) { Write(fact::resolution_manual, v); }
int Level::GetDeviceResolutionX() { return Read(fact::device_resolution_x); }
void Level::SetDeviceResolutionX(int v) { Write(fact::device_resolution_x, v); }
int Level::GetDeviceResolutionY() { return Read(fact::device_resolution_y); }
void Level::SetDeviceResolutionY(int v) { Write(fact::device_resolution_y, v); }
// Returns a copy, so a later SetLicensePlateText does not change a string already fetched.
std::string Level::GetLicensePlateText() { return Read(fact::license_plate_text); }
void Level::SetLicensePlateText(std::string_view v) { Write(fact::license_plate_text, v); }
std::string Level::GetLanguage() { return Read(fact::language); }
void Level::SetLanguage(std::string_view v) { Write(fact::language, v); }

// Current choice.
int Level::GetMap() { return Read(fact::map); }
void Level::SetMap(int v) { Write(fact::map, v); }
int Level::GetChallengeType() { return Read(fact::challenge_type); }
void Level::SetChallengeType(int v) { Write(fact::challenge_type, v); }
int Level::GetVehicle() { return Read(fact::vehicle); }
// Accepts any id and does not consult GetPurchasedVehicle, so the caller decides whether the
// vehicle may be driven.
void Level::SetVehicle(int v) { Write(fact::vehicle, v); }
float Level::GetGameTime() { return Read(fact::game_time); }
void Level::SetGameTime(float v) { Write(fact::game_time, v); }
int Level::GetWeather() { return Read(fact::weather); }
void Level::SetWeather(int v) { Write(fact::weather, v); }

// Economy and progress.
int Level::GetMoney() { return Read(fact::money); }
// Overwrites the balance rather than adding to it. Spending 200 out of 500 means reading 500 and
// storing 300, and since a negative result would be stored as it is, check the price first.
void Level::SetMoney(int v) { Write(fact::money, v); }
int Level::GetTotalXP() { return Read(fact::total_xp); }
// Does not touch the stored level. If a change of XP should raise it, the caller also calls
// SetLevel.
void Level::SetTotalXP(int v) { Write(fact::total_xp, v); }
int Level::GetLevel() { return Read(fact::level); }
void Level::SetLevel(int v) { Write(fact::level, v); }
float Level::GetTotalDistance() { return Read(fact::total_distance); }
void Level::SetTotalDistance(float v) { Write(fact::total_distance, v); }
int Level::GetTotalTime() { return Read(fact::total_time); }
void Level::SetTotalTime(int v) { Write(fact::total_time, v); }
int Level::GetTotalJobsDone() { return Read(fact::total_jobs_done); }
void Level::SetTotalJobsDone(int v) { Write(fact::total_jobs_done, v); }
int Level::GetLevelInfo(int m, int lev) { return Read(fact::level_info, m, lev); }
// The last parameter is the value, not a third index: m and lev form the key and i is what gets
// stored.
void Level::SetLevelInfo(int m, int lev, int i) { Write(fact::level_info, m, lev, i); }
int Level::GetLevelStars(int m, int lev) { return Read(fact::level_stars, m, lev); }
void Level::SetLevelStars(int m, int lev, int i) { Write(fact::level_stars, m, lev, i); }
int Level::GetLevelInfoForChallenges(int m, int lev) {
  return Read(fact::level_info_for_challenges, m, lev);
}
void Level::SetLevelInfoForChallenges(int m, int lev, int i) {
  Write(fact::level_info_for_challenges, m, lev, i);
}
int Level::GetCollectedCoin(int c) { return Read(fact::collected_coin, c); }
void Level::SetCollectedCoin(int c, int b) { Write(fact::collected_coin, c, b); }
int Level::GetPurchasedVehicle(int v) { return Read(fact::purchased_vehicle, v); }
// Writes the purchase mark alone. The purchase time is a separate fact, so a purchase that has to
// be delivered needs SetPurchasedVehicleTime as well.
void Level::SetPurchasedVehicle(int v, int b) { Write(fact::purchased_vehicle, v, b); }
int Level::GetPurchasedVehicleTime(int v) { return Read(fact::purchased_vehicle_time, v); }
// Holds the moment of purchase, not the remaining wait. With the showroom's delivery of 1800
// seconds, a purchase at 1000 looked at from 1600 has 1200 seconds left, shown as 20:00.
void Level::SetPurchasedVehicleTime(int v, int t) { Write(fact::purchased_vehicle_time, v, t); }
int Level::GetFirstTime() { return Read(fact::first_time); }
void Level::SetFirstTime(int v) { Write(fact::first_time, v); }
int Level::GetPlayTimes() { return Read(fact::play_times); }
void Level::SetPlayTimes(int v) { Write(fact::play_times, v); }
int Level::GetTutorial() { return Read(fact::tutorial); }
void Level::SetTutorial(int v) { Write(fact::tutorial, v); }
// The doubled verb is intended: the fact itself is called set_driving_popup, so this is its getter
// and SetSetDrivingPopup its setter.
int Level::GetSetDrivingPopup() { return Read(fact::set_driving_popup); }
void Level::SetSetDrivingPopup(int v) { Write(fact::set_driving_popup, v); }

// Vehicle customisation.
int Level::GetVehiclePaint(int vehID) { return Read(fact::vehicle_paint, vehID); }
// Keyed by vehicle, so painting one leaves the others as they were, and a vehicle with nothing
// stored reads the common default.
void Level::SetVehiclePaint(int vehID, int b) { Write(fact::vehicle_paint, vehID, b); }
int Level::GetVehicleWheels(int vehID) { return Read(fact::vehicle_wheels, vehID); }
void Level::SetVehicleWheels(int vehID, int b) { Write(fact::vehicle_wheels, vehID, b); }
int Level::GetVehicleWindows(int vehID) { return Read(fact::vehicle_windows, vehID); }
void Level::SetVehicleWindows(int vehID, int b) { Write(fact::vehicle_windows, vehID, b); }

// Social rewards and services; the presence flag and the achievement list are above.
int Level::GetGameRated() { return Read(fact::game_rated); }
void Level::SetGameRated(int v) { Write(fact::game_rated, v); }
int Level::GetFbLiked() { return Read(fact::fb_liked); }
void Level::SetFbLiked(int v) { Write(fact::fb_liked, v); }
int Level::GetYoutubeSubscribed() { return Read(fact::youtube_subscribed); }
void Level::SetYoutubeSubscribed(int v) { Write(fact::youtube_subscribed, v); }
int Level::GetTikTokFollow() { return Read(fact::tiktok_follow); }
void Level::SetTikTokFollow(int v) { Write(fact::tiktok_follow, v); }
int Level::GetInstagram() { return Read(fact::instagram); }
void Level::SetInstagram(int v) { Write(fact::instagram, v); }
int Level::GetHaulmarkInstall() { return Read(fact::haulmark_install); }
void Level::SetHaulmarkInstall(int v) { Write(fact::haulmark_install, v); }
int Level::GetFbShared() { return Read(fact::fb_shared); }
void Level::SetFbShared(int v) { Write(fact::fb_shared, v); }
int Level::GetFbShareUnlockVehicle() { return Read(fact::fb_share_unlock_vehicle); }
void Level::SetFbShareUnlockVehicle(int v) { Write(fact::fb_share_unlock_vehicle, v); }
int Level::GetLastTimeRewardedVideo() { return Read(fact::last_time_rewarded_video); }
void Level::SetLastTimeRewardedVideo(int v) { Write(fact::last_time_rewarded_video, v); }
int Level::GetReached200MPH() { return Read(fact::reached_200_mph); }
void Level::SetReached200MPH(int v) { Write(fact::reached_200_mph, v); }

// Multiplayer.
std::string Level::GetMPUsername() { return Read(fact::mp_username); }
void Level::SetMPUsername(std::string_view v) { Write(fact::mp_username, v); }
// Stored text, unlike Level::map_id, the integer drive global for the room's map, which is lost
// when the process ends.
std::string Level::GetMultiplayerMap() { return Read(fact::multiplayer_map); }
void Level::SetMultiplayerMap(std::string_view v) { Write(fact::multiplayer_map, v); }

// Analytics one-shot flags.
int Level::GetAnalyticsDriveMode() { return Read(fact::analytics_drive_mode); }
// Nothing here makes the flag one-shot. The caller reads it before reporting and sets it
// afterwards.
void Level::SetAnalyticsDriveMode(int v) { Write(fact::analytics_drive_mode, v); }
int Level::GetAnalyticsGraphics() { return Read(fact::analytics_graphics); }
void Level::SetAnalyticsGraphics(int v) { Write(fact::analytics_graphics, v); }
int Level::GetAnalyticsPedals() { return Read(fact::analytics_pedals); }
void Level::SetAnalyticsPedals(int v) { Write(fact::analytics_pedals, v); }

// Kept for free-ride saving and later features.
int Level::GetGold() { return Read(fact::gold); }
void Level::SetGold(int v) { Write(fact::gold, v); }
engine::Vec3 Level::GetVehiclePos() { return Read(fact::vehicle_pos); }
void Level::SetVehiclePos(const engine::Vec3& v) { Write(fact::vehicle_pos, v); }
engine::Vec3 Level::GetVehicleRot() { return Read(fact::vehicle_rot); }
void Level::SetVehicleRot(const engine::Vec3& v) { Write(fact::vehicle_rot, v); }
int Level::GetTrailer() { return Read(fact::trailer); }
void Level::SetTrailer(int v) { Write(fact::trailer, v); }
engine::Vec3 Level::GetTrailerPos() { return Read(fact::trailer_pos); }
void Level::SetTrailerPos(const engine::Vec3& v) { Write(fact::trailer_pos, v); }
engine::Vec3 Level::GetTrailerRot() { return Read(fact::trailer_rot); }
void Level::SetTrailerRot(const engine::Vec3& v) { Write(fact::trailer_rot, v); }
int Level::GetSavedOnce() { return Read(fact::saved_once); }
void Level::SetSavedOnce(int v) { Write(fact::saved_once, v); }
int Level::GetFatigue() { return Read(fact::fatigue); }
void Level::SetFatigue(int v) { Write(fact::fatigue, v); }
float Level::GetFuel(int v) { return Read(fact::fuel, v); }
// Index first, value second. Swapped arguments can still compile, because int and float convert to
// each other: SetFuel(0.5f, 3) would store 3 for vehicle 0.
void Level::SetFuel(int v, float f) { Write(fact::fuel, v, f); }
float Level::GetOil(int v) { return Read(fact::oil, v); }
void Level::SetOil(int v, float f) { Write(fact::oil, v, f); }
int Level::GetVehicleDamage(int v) { return Read(fact::vehicle_damage, v); }
void Level::SetVehicleDamage(int v, int d) { Write(fact::vehicle_damage, v, d); }
int Level::GetTrailerDamage() { return Read(fact::trailer_damage); }
// Takes no index, unlike SetVehicleDamage, so the profile holds a single trailer damage value
// whichever trailer is set.
void Level::SetTrailerDamage(int v) { Write(fact::trailer_damage, v); }
int Level::GetJobCargo() { return Read(fact::job_cargo); }
void Level::SetJobCargo(int v) { Write(fact::job_cargo, v); }
int Level::GetJobDestCity() { return Read(fact::job_dest_city); }
void Level::SetJobDestCity(int v) { Write(fact::job_dest_city, v); }
int Level::GetJobDestCompany() { return Read(fact::job_dest_company); }
void Level::SetJobDestCompany(int v) { Write(fact::job_dest_company, v); }
int Level::GetJobReward() { return Read(fact::job_reward); }
void Level::SetJobReward(int v) { Write(fact::job_reward, v); }
float Level::GetJobDistance() { return Read(fact::job_distance); }
void Level::SetJobDistance(float v) { Write(fact::job_distance, v); }
int Level::GetHiredDriver(int d) { return Read(fact::hired_driver, d); }
void Level::SetHiredDriver(int d, int b) { Write(fact::hired_driver, d, b); }
int Level::GetVehicleExhaust(int v) { return Read(fact::vehicle_exhaust, v); }
void Level::SetVehicleExhaust(int v, int b) { Write(fact::vehicle_exhaust, v, b); }
int Level::GetVehicleBullbar(int v) { return Read(fact::vehicle_bullbar, v); }
void Level::SetVehicleBullbar(int v, int b) { Write(fact::vehicle_bullbar, v, b); }
std::string Level::GetVehicleNameplate(int v) { return Read(fact::vehicle_nameplate, v); }
void Level::SetVehicleNameplate(int v, std::string_view s) { Write(fact::vehicle_nameplate, v, s); }
int Level::GetVehicleEngine(int v) { return Read(fact::vehicle_engine, v); }
void Level::SetVehicleEngine(int v, int b) { Write(fact::vehicle_engine, v, b); }
int Level::GetVehicleVisor(int v) { return Read(fact::vehicle_visor, v); }
void Level::SetVehicleVisor(int v, int b) { Write(fact::vehicle_visor, v, b); }
int Level::GetSpeedLimiter() { return Read(fact::speed_limiter); }
void Level::SetSpeedLimiter(int v) { Write(fact::speed_limiter, v); }
int Level::GetHideDashboard() { return Read(fact::hide_dashboard); }
void Level::SetHideDashboard(int v) { Write(fact::hide_dashboard, v); }
int Level::GetDailyRewardTime() { return Read(fact::daily_reward_time); }
void Level::SetDailyRewardTime(int v) { Write(fact::daily_reward_time, v); }
int Level::GetFbScoreShared() { return Read(fact::fb_score_shared); }
void Level::SetFbScoreShared(int v) { Write(fact::fb_score_shared, v); }
int Level::GetMultiplayerVehicle() { return Read(fact::multiplayer_vehicle); }
// Kept apart from SetVehicle: changing one choice leaves the other as it was.
void Level::SetMultiplayerVehicle(int v) { Write(fact::multiplayer_vehicle, v); }
int Level::GetAnalyticsMetrics() { return Read(fact::analytics_metrics); }
void Level::SetAnalyticsMetrics(int v) { Write(fact::analytics_metrics, v); }

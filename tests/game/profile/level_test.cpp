/*
 * Checks that the Level accessors keep the saved profile format: which key a setter writes, with
 * which type, and what a getter returns when the key is absent or holds something else. Most facts
 * are rows of one table, built by small factory functions and walked by several tests; vectors,
 * map and level keys, the game services flag and achievement lists have tests of their own.
 * Level's functions are called without an object and act on whichever store was last given to
 * UseStore, so binding a store must come before the calls it is meant to receive. The fixtures
 * supply store_ already bound.
 */
#include "game/profile/level.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/profile/profile_facts.h"
#include "platform/log.h"
#include "test_store.h"

namespace {

using engine::PrefValue;

// One accessor pair: the key its setter must write (the persisted format, spelled out here
// independently of the registry), what a fresh profile reads, and a value to write.
struct AccessorCase {
  std::string name;
  std::string key;
  // The alternative held here matters as well as the number: PrefValue compares as a variant, so
  // an int 0 and a float 0.0 are unequal and a getter of the wrong type fails.
  PrefValue fallback;
  // Must differ from the fallback, or a setter that wrote nothing would still seem to read back
  // correctly.
  PrefValue value;
  // Wrapping the result in PrefValue gives int, float and string getters one signature, so a
  // single loop can run them all. The store is looked up when this is called, not when the row is
  // built, so one row works with any bound store.
  std::function<PrefValue()> get;
  // Takes no argument because the value, and the index where there is one, are captured when the
  // row is built.
  std::function<void()> set;
};

// A plain fact of type T; the value written differs from the default.
template <class T>
AccessorCase PlainOf(std::string name, T (*get)(), void (*set)(T), std::string key, T fallback,
                     T delta) {
  // The sum is what keeps the written value apart from the default, so delta must not be zero.
  // Resolution, with default 2 and delta 7, writes 9.
  const T value = fallback + delta;
  return {std::move(name),
          std::move(key),
          fallback,
          value,
          [get] { return PrefValue{get()}; },
          [set, value] { set(value); }};
}

// Adding 7 also moves the negative defaults and the on/off defaults: -1 becomes 6 and 1 becomes 8.
// Setters are thus expected to store the number unchanged, without clamping it to 0 or 1.
AccessorCase Int(std::string name, int (*get)(), void (*set)(int), std::string key, int fallback) {
  return PlainOf<int>(std::move(name), get, set, std::move(key), fallback, 7);
}

AccessorCase Float(std::string name, float (*get)(), void (*set)(float), std::string key,
                   float fallback) {
  return PlainOf<float>(std::move(name), get, set, std::move(key), fallback, 0.25f);
}

// Separate from PlainOf because the getter returns std::string while the setter takes
// std::string_view, so no single T fits both, and because a string default has no delta to add.
AccessorCase Str(std::string name, std::string (*get)(), void (*set)(std::string_view),
                 std::string key, std::string fallback) {
  // Has to be built before name is moved into the row below. The lambda captures its own copy,
  // which keeps the characters behind the string_view alive during the setter call.
  const std::string value = "set by " + name;
  return {std::move(name),
          std::move(key),
          std::move(fallback),
          value,
          [get] { return PrefValue{get()}; },
          [set, value] { set(value); }};
}

// A family member of type T at `index`; the value written differs from the default.
template <class T>
AccessorCase MemberOf(std::string name, T (*get)(int), void (*set)(int, T), int index,
                      std::string key, T fallback, T delta) {
  // Same rule as in PlainOf: a non-zero delta keeps the written value distinct from the default.
  // Getter and setter capture the same index, so the read back targets the member that was
  // written.
  const T value = fallback + delta;
  return {std::move(name),
          std::move(key),
          fallback,
          value,
          [get, index] { return PrefValue{get(index)}; },
          [set, index, value] { set(index, value); }};
}

// The caller passes both the index and the finished key, and nothing here joins them. That makes
// the test check how Level builds the key: index 12 must give "vehiclepurchased12", and index -3
// must keep its sign in "hireddriver-3".
AccessorCase IntOf(std::string name, int (*get)(int), void (*set)(int, int), int index,
                   std::string key, int fallback) {
  return MemberOf<int>(std::move(name), get, set, index, std::move(key), fallback, 7);
}

// Works for a negative default too: Fuel goes from -1.0 to -0.75, and Oil from 1.0 to 1.25.
AccessorCase FloatOf(std::string name, float (*get)(int), void (*set)(int, float), int index,
                     std::string key, float fallback) {
  return MemberOf<float>(std::move(name), get, set, index, std::move(key), fallback, 0.25f);
}

// The indexed counterpart of Str, kept apart from MemberOf for the same mismatch between
// std::string and std::string_view.
AccessorCase StrOf(std::string name, std::string (*get)(int), void (*set)(int, std::string_view),
                   int index, std::string key, std::string fallback) {
  // Read name here, before the return statement moves it away.
  const std::string value = "set by " + name;
  return {std::move(name),
          std::move(key),
          std::move(fallback),
          value,
          [get, index] { return PrefValue{get(index)}; },
          [set, index, value] { set(index, value); }};
}

// For facts addressed by map and level. The key lists the map first, so map 3 and level 2 give
// "levelinfo32"; swapping the two arguments inside Level would produce "levelinfo23" and fail.
AccessorCase IntAt(std::string name, int (*get)(int, int), void (*set)(int, int, int), int m,
                   int lev, std::string key) {
  // Non-zero because the default of these facts is fixed at 0 in the row below.
  const int value = 2;
  return {std::move(name),
          std::move(key),
          0,
          value,
          [get, m, lev] { return PrefValue{get(m, lev)}; },
          [set, m, lev, value] { set(m, lev, value); }};
}

// Builds a fresh table on each call; several tests loop over it, so a fact added here gets the
// default, write, read back and registry checks together. Keys are compared character by
// character, so their spelling and case must match what saved profiles contain: "ChallengeType"
// has capitals while "map" does not. Changing a key here to follow a rename in Level would hide
// that existing profiles can no longer be read.
std::vector<AccessorCase> AllAccessors() {
  return {
      // Settings.
      Int("MetricsManual", Level::GetMetricsManual, Level::SetMetricsManual, "metricsmanual", 0),
      Int("Speed", Level::GetSpeed, Level::SetSpeed, "speed", 0),
      Int("Gear", Level::GetGear, Level::SetGear, "gear", 0),
      Int("DrivingMode", Level::GetDrivingMode, Level::SetDrivingMode, "drivingmode", 0),
      Int("SliderPedals", Level::GetSliderPedals, Level::SetSliderPedals, "sliderpedals", 0),
      Float("Sensitivity", Level::GetSensitivity, Level::SetSensitivity, "sensitivity", 1.0f),
      Float("Volume", Level::GetVolume, Level::SetVolume, "gamevolume", 1.0f),
      Int("GameCamera", Level::GetGameCamera, Level::SetGameCamera, "gamecamera", 0),
      Float("InteriorZoom", Level::GetInteriorZoom, Level::SetInteriorZoom, "interiorzoom", 0.0f),
      Int("RenderMirrors", Level::GetRenderMirrors, Level::SetRenderMirrors, "rendermirrors", 1),
      Int("MirrorsMode", Level::GetMirrorsMode, Level::SetMirrorsMode, "mirrorsmode", 0),
      Int("ShadowsHigh", Level::GetShadowsHigh, Level::SetShadowsHigh, "shadowshigh", 0),
      Int("Antialiasing", Level::GetAntialiasing, Level::SetAntialiasing, "antialiasing", 0),
      Int("ESP", Level::GetESP, Level::SetESP, "espon", 1),
      Int("Arcader", Level::GetArcader, Level::SetArcader, "arcader", 0),
      Int("DeviceRange", Level::GetDeviceRange, Level::SetDeviceRange, "devicerange", 0),
      Int("DeviceRangeManual", Level::GetDeviceRangeManual, Level::SetDeviceRangeManual,
          "devicerangemanual", 0),
      Int("Resolution", Level::GetResolution, Level::SetResolution, "gameplayresolution", 2),
      Int("ResolutionManual", Level::GetResolutionManual, Level::SetResolutionManual,
          "resolutionmanual", 0),
      Int("DeviceResolutionX", Level::GetDeviceResolutionX, Level::SetDeviceResolutionX,
          "deviceresolutionx", 0),
      Int("DeviceResolutionY", Level::GetDeviceResolutionY, Level::SetDeviceResolutionY,
          "deviceresolutiony", 0),
      Str("LicensePlateText", Level::GetLicensePlateText, Level::SetLicensePlateText,
          "licenseplatetxt", "PLAYER"),
      Str("Language", Level::GetLanguage, Level::SetLanguage, "lang", ""),
      // Current choice.
      Int("Map", Level::GetMap, Level::SetMap, "map", 0),
      Int("ChallengeType", Level::GetChallengeType, Level::SetChallengeType, "ChallengeType", 0),
      Int("Vehicle", Level::GetVehicle, Level::SetVehicle, "vehicle", 0),
      Float("GameTime", Level::GetGameTime, Level::SetGameTime, "gametime", 12.0f),
      Int("Weather", Level::GetWeather, Level::SetWeather, "gameweather", 0),
      // Economy and progress.
      Int("Money", Level::GetMoney, Level::SetMoney, "money", 0),
      Int("TotalXP", Level::GetTotalXP, Level::SetTotalXP, "xppoints", 0),
      Int("Level", Level::GetLevel, Level::SetLevel, "level", 1),
      Float("TotalDistance", Level::GetTotalDistance, Level::SetTotalDistance, "totaldistance",
            0.0f),
      Int("TotalTime", Level::GetTotalTime, Level::SetTotalTime, "totaltime", 0),
      Int("TotalJobsDone", Level::GetTotalJobsDone, Level::SetTotalJobsDone, "totaljobsdone", 0),
      IntAt("LevelInfo", Level::GetLevelInfo, Level::SetLevelInfo, 3, 2, "levelinfo32"),
      IntAt("LevelStars", Level::GetLevelStars, Level::SetLevelStars, 0, 4, "levelstars04"),
      IntAt("LevelInfoForChallenges", Level::GetLevelInfoForChallenges,
            Level::SetLevelInfoForChallenges, 13, 99, "levelinfoforchallenges1399"),
      IntOf("CollectedCoin", Level::GetCollectedCoin, Level::SetCollectedCoin, 7, "collctedcoin7",
            0),
      IntOf("PurchasedVehicle", Level::GetPurchasedVehicle, Level::SetPurchasedVehicle, 12,
            "vehiclepurchased12", 0),
      IntOf("PurchasedVehicleTime", Level::GetPurchasedVehicleTime, Level::SetPurchasedVehicleTime,
            12, "vehiclepurchasedtime12", 0),
      Int("FirstTime", Level::GetFirstTime, Level::SetFirstTime, "firsttime", 0),
      Int("PlayTimes", Level::GetPlayTimes, Level::SetPlayTimes, "playtimes", 0),
      Int("Tutorial", Level::GetTutorial, Level::SetTutorial, "tutorial", 0),
      Int("SetDrivingPopup", Level::GetSetDrivingPopup, Level::SetSetDrivingPopup, "drivingpopup",
          0),
      // Vehicle customisation.
      IntOf("VehiclePaint", Level::GetVehiclePaint, Level::SetVehiclePaint, 12, "vehiclepaint12",
            -1),
      IntOf("VehicleWheels", Level::GetVehicleWheels, Level::SetVehicleWheels, 105,
            "vehiclewheels105", -1),
      IntOf("VehicleWindows", Level::GetVehicleWindows, Level::SetVehicleWindows, 0,
            "vehiclewindows0", 0),
      // Social rewards and services.
      Int("GameRated", Level::GetGameRated, Level::SetGameRated, "gamerated", 0),
      Int("FbLiked", Level::GetFbLiked, Level::SetFbLiked, "fblike", 0),
      Int("YoutubeSubscribed", Level::GetYoutubeSubscribed, Level::SetYoutubeSubscribed,
          "youtubesubscribed", 0),
      Int("TikTokFollow", Level::GetTikTokFollow, Level::SetTikTokFollow, "tiktokfollow", 0),
      Int("Instagram", Level::GetInstagram, Level::SetInstagram, "instagram", 0),
      Int("HaulmarkInstall", Level::GetHaulmarkInstall, Level::SetHaulmarkInstall,
          "haulmarkinstall", 0),
      Int("FbShared", Level::GetFbShared, Level::SetFbShared, "fbshared", 0),
      Int("FbShareUnlockVehicle", Level::GetFbShareUnlockVehicle, Level::SetFbShareUnlockVehicle,
          "sharefbunlockvehicle", 0),
      Int("LastTimeRewardedVideo", Level::GetLastTimeRewardedVideo, Level::SetLastTimeRewardedVideo,
          "lastrewarded", 0),
      Int("Reached200MPH", Level::GetReached200MPH, Level::SetReached200MPH, "reach200mph", 0),
      // Multiplayer.
      Str("MPUsername", Level::GetMPUsername, Level::SetMPUsername, "mpusername", "Player"),
      Str("MultiplayerMap", Level::GetMultiplayerMap, Level::SetMultiplayerMap, "mpmap", "0"),
      // Analytics.
      Int("AnalyticsDriveMode", Level::GetAnalyticsDriveMode, Level::SetAnalyticsDriveMode,
          "analyticsdrivemode", 0),
      Int("AnalyticsGraphics", Level::GetAnalyticsGraphics, Level::SetAnalyticsGraphics,
          "analyticsgraphics", 0),
      Int("AnalyticsPedals", Level::GetAnalyticsPedals, Level::SetAnalyticsPedals,
          "analyticspedals", 0),
      // Kept for later features.
      Int("Gold", Level::GetGold, Level::SetGold, "gold", 0),
      Int("Trailer", Level::GetTrailer, Level::SetTrailer, "has_trailer", 0),
      Int("SavedOnce", Level::GetSavedOnce, Level::SetSavedOnce, "savedonce", 0),
      Int("Fatigue", Level::GetFatigue, Level::SetFatigue, "fatigue_seconds", 0),
      FloatOf("Fuel", Level::GetFuel, Level::SetFuel, 4, "fuel_left_4", -1.0f),
      FloatOf("Oil", Level::GetOil, Level::SetOil, 4, "oilpercent4", 1.0f),
      IntOf("VehicleDamage", Level::GetVehicleDamage, Level::SetVehicleDamage, 4, "vehicle_damage4",
            0),
      Int("TrailerDamage", Level::GetTrailerDamage, Level::SetTrailerDamage, "trailer_damage", 0),
      Int("JobCargo", Level::GetJobCargo, Level::SetJobCargo, "job_cargo", 0),
      Int("JobDestCity", Level::GetJobDestCity, Level::SetJobDestCity, "job_dest_city", 0),
      Int("JobDestCompany", Level::GetJobDestCompany, Level::SetJobDestCompany, "job_dest_company",
          0),
      Int("JobReward", Level::GetJobReward, Level::SetJobReward, "job_reward", 0),
      Float("JobDistance", Level::GetJobDistance, Level::SetJobDistance, "job_distance", 0.0f),
      IntOf("HiredDriver", Level::GetHiredDriver, Level::SetHiredDriver, -3, "hireddriver-3", 0),
      IntOf("VehicleExhaust", Level::GetVehicleExhaust, Level::SetVehicleExhaust, 4,
            "vehicleexhaust4", -1),
      IntOf("VehicleBullbar", Level::GetVehicleBullbar, Level::SetVehicleBullbar, 4,
            "vehiclebullbar4", -1),
      StrOf("VehicleNameplate", Level::GetVehicleNameplate, Level::SetVehicleNameplate, 4,
            "vehiclenameplate4", ""),
      IntOf("VehicleEngine", Level::GetVehicleEngine, Level::SetVehicleEngine, 4, "vehicleengine4",
            -1),
      IntOf("VehicleVisor", Level::GetVehicleVisor, Level::SetVehicleVisor, 4, "vehiclevisor4", -1),
      Int("SpeedLimiter", Level::GetSpeedLimiter, Level::SetSpeedLimiter, "speedlimiter", 1),
      Int("HideDashboard", Level::GetHideDashboard, Level::SetHideDashboard, "hidedashboard", 1),
      Int("DailyRewardTime", Level::GetDailyRewardTime, Level::SetDailyRewardTime, "dailyreward",
          0),
      Int("FbScoreShared", Level::GetFbScoreShared, Level::SetFbScoreShared, "fbscoreshared", 0),
      Int("MultiplayerVehicle", Level::GetMultiplayerVehicle, Level::SetMultiplayerVehicle,
          "mpvehicle", 0),
      Int("AnalyticsMetrics", Level::GetAnalyticsMetrics, Level::SetAnalyticsMetrics,
          "analyticsmetrics", 0),
  };
}

// Adds nothing to ProfileTest but gives these tests their own suite name. They rely on the
// inherited store_ being empty and bound to Level when a test body starts.
class LevelTest : public ProfileTest {};

// One store serves the whole loop, which works only because getters leave it untouched; the check
// after the loop confirms that.
TEST_F(LevelTest, FreshProfileReadsEveryDefault) {
  for (const AccessorCase& c : AllAccessors()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.get(), c.fallback);
  }
  // A getter that saved its default on first read would pass the loop above and be caught only
  // here.
  EXPECT_TRUE(store_.Entries().empty()) << "reading must never write";
}

// The table samples one index for each of these families, 12 for paint and 105 for wheels. This
// sweep covers 0 to 105, so a special case for one vehicle cannot slip through. The default is -1
// rather than 0, which keeps "no choice" distinct from a choice numbered 0.
TEST_F(LevelTest, FreshProfileHasNoPaintOrWheelChoiceOnAnyVehicle) {
  for (int v = 0; v < 106; ++v) {
    EXPECT_EQ(Level::GetVehiclePaint(v), -1) << "vehicle " << v;
    EXPECT_EQ(Level::GetVehicleWheels(v), -1) << "vehicle " << v;
  }
}

TEST_F(LevelTest, EachSetterWritesExactlyItsKeyAndReadsBack) {
  for (const AccessorCase& c : AllAccessors()) {
    SCOPED_TRACE(c.name);
    // A new store for every row means that the entries found afterwards come from this setter
    // alone. It is a local object, so the Level calls of a row must stay inside this iteration.
    TestStore store;
    Level::UseStore(&store);
    c.set();
    const std::vector<engine::PrefEntry> entries = store.Entries();
    // An assertion rather than an expectation, because the next lines index entries[0], which does
    // not exist if the setter wrote nothing. A second entry would mean that the setter touched
    // another key.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].key, c.key);
    EXPECT_EQ(entries[0].value, c.value);
    // Reads through Level again, so getter and setter are shown to agree on the key and not just
    // the setter with the table.
    EXPECT_EQ(c.get(), c.value);
  }
}

// The text the profile tool shows for a value.
std::string Text(const PrefValue& v) {
  // Floats go through the formatter of ProfileFacts, because std::to_string would print 1.0 as
  // "1.000000" and the comparison would then depend on formatting instead of on the value.
  if (const auto* f = std::get_if<float>(&v)) return ProfileFacts::FormatFloat(*f);
  if (const auto* i = std::get_if<std::int32_t>(&v)) return std::to_string(*i);
  // Only the string alternative is expected here; std::get throws if the variant holds anything
  // else.
  return std::get<std::string>(v);
}

// Translates a registry type into the type a store entry has. Whatever is neither Int nor Float
// counts as String.
engine::PrefType StoredType(FactType type) {
  if (type == FactType::Int) return engine::PrefType::Int;
  if (type == FactType::Float) return engine::PrefType::Float;
  return engine::PrefType::String;
}

// The profile tool can only show and edit what the registry knows; a fact added to Level
// but not to the registry, or registered with another type or default, would show wrong.
TEST_F(LevelTest, EveryWrittenKeyResolvesToARegistryFactOfItsTypeAndDefault) {
  for (const AccessorCase& c : AllAccessors()) {
    SCOPED_TRACE(c.name);
    // Looks up the finished key, index included, so the registry must recognise "vehiclepaint12"
    // as a member of its family and not just know the family's name.
    const auto resolved = ProfileFacts::ResolveFact(c.key);
    ASSERT_TRUE(resolved.has_value());
    EXPECT_EQ(StoredType(resolved->fact.type), engine::TypeOf(c.value));
    // No setter has run, so store_ is empty and the text shown comes from the registry's own
    // default. For Resolution both sides must be the text of 2.
    EXPECT_EQ(ProfileFacts::GetFactText(store_, c.key).text, Text(c.fallback));
  }
}

// One value here spans three keys, which does not fit the single key of AccessorCase.
struct Vec3Case {
  std::string name;
  engine::Vec3 (*get)();
  void (*set)(const engine::Vec3&);
  std::string key_base;  // + "x", "y", "z"
};

TEST_F(LevelTest, ThreeFloatFactsUseOneKeyPerComponent) {
  const std::vector<Vec3Case> cases = {
      {"VehiclePos", Level::GetVehiclePos, Level::SetVehiclePos, "vehicle_pos_"},
      {"VehicleRot", Level::GetVehicleRot, Level::SetVehicleRot, "vehicle_rot_"},
      {"TrailerPos", Level::GetTrailerPos, Level::SetTrailerPos, "trailer_pos_"},
      {"TrailerRot", Level::GetTrailerRot, Level::SetTrailerRot, "trailer_rot_"},
  };
  for (const Vec3Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestStore store;
    Level::UseStore(&store);
    // Read before anything is written, so this checks the default of all three components.
    EXPECT_EQ(c.get(), engine::Vec3(0, 0, 0));
    // Three different numbers, one of them negative, so that swapped components or a lost sign
    // show up.
    c.set({1.5f, -2.0f, 270.0f});
    // The fallback 99 is none of the written numbers, so a missing or misnamed key cannot pass as
    // a match.
    EXPECT_EQ(store.GetFloat(c.key_base + "x", 99), 1.5f);
    EXPECT_EQ(store.GetFloat(c.key_base + "y", 99), -2.0f);
    EXPECT_EQ(store.GetFloat(c.key_base + "z", 99), 270.0f);
    // Exactly three entries rules out an extra combined key beside the components.
    EXPECT_EQ(store.Entries().size(), 3u);
    EXPECT_EQ(c.get(), engine::Vec3(1.5f, -2.0f, 270.0f));
  }
}

TEST_F(LevelTest, LevelKeysConcatenateMapAndLevelWithoutSeparator) {
  // The one pair that collides under plain concatenation; profiles depend on it staying so.
  Level::SetLevelInfo(1, 11, 2);
  // Map 1 with level 11 and map 11 with level 1 both append "111". The fallback -5 tells a missing
  // key apart from the stored 2.
  EXPECT_EQ(store_.GetInt("levelinfo111", -5), 2);
  EXPECT_EQ(Level::GetLevelInfo(11, 1), 2);
}

// Each line stores a type other than the fact's own: a string for an int, an int for a float, a
// float for a string. No conversion is expected, not even the harmless one from 6 to 6.0:
// GetGameTime has to return 12.0.
TEST_F(LevelTest, StoredValueOfTheWrongTypeReadsAsTheDefault) {
  store_.SetString("money", "lots");
  store_.SetInt("gametime", 6);
  store_.SetFloat("licenseplatetxt", 1.0f);
  EXPECT_EQ(Level::GetMoney(), 0);
  EXPECT_EQ(Level::GetGameTime(), 12.0f);
  EXPECT_EQ(Level::GetLicensePlateText(), "PLAYER");
}

TEST_F(LevelTest, LoggedToGameServicesIsThePresenceOfItsKey) {
  Level::SetLoggedToGameServices(true);
  // The flag is stored as the integer 1, so its entry has the Int type like other facts.
  EXPECT_EQ(store_.Get("loggedToGameServices"), PrefValue{1});
  EXPECT_TRUE(Level::GetLoggedToGameServices());

  // Signing out has to remove the key. Writing 0 would not do, since the getter looks only at
  // whether the key exists.
  Level::SetLoggedToGameServices(false);
  EXPECT_FALSE(store_.HasKey("loggedToGameServices"));
  EXPECT_FALSE(Level::GetLoggedToGameServices());

  // Whatever the key holds, even 0, it counts as signed in.
  store_.SetInt("loggedToGameServices", 0);
  EXPECT_TRUE(Level::GetLoggedToGameServices());
}

TEST_F(LevelTest, WithNoStoreGettersGiveDefaultsAndSettersWarnOnce) {
  Level::UseStore(nullptr);
  // Starts after the store is unbound, so the count below covers the setters that follow.
  engine::ScopedLogCapture log;
  Level::SetMoney(500);
  Level::SetLicensePlateText("ABC");
  Level::SetLoggedToGameServices(true);
  Level::SetAchievementList("p", {"a"});
  // Four setters of different kinds share one warning; the limit is not counted per fact or per
  // type.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
  // Without a store the getters return the same defaults as on an empty one: 0, 1, "PLAYER", false
  // and an empty list.
  EXPECT_EQ(Level::GetMoney(), 0);
  EXPECT_EQ(Level::GetLevel(), 1);
  EXPECT_EQ(Level::GetLicensePlateText(), "PLAYER");
  EXPECT_FALSE(Level::GetLoggedToGameServices());
  EXPECT_TRUE(Level::GetAchievementList("p").empty());

  // Binding the store again is what would flush queued writes, if there were a queue, so the
  // emptiness check has to come after it.
  Level::UseStore(&store_);
  EXPECT_TRUE(store_.Entries().empty()) << "writes without a store are dropped, not queued";
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

// Adds a log capture to the profile fixture, because these tests check what is logged as well as
// what is returned.
class AchievementListTest : public ProfileTest {
 protected:
  // Counts only errors from reading a stored list; a failure to write one has a different message,
  // so the two cannot be confused.
  int DeserializeErrors() const {
    return log_.Count(engine::LogLevel::Error, "Error deserializing: ");
  }
  engine::ScopedLogCapture log_;
};

TEST_F(AchievementListTest, RoundTripsAsAJsonArrayPerPlayer) {
  Level::SetAchievementList("p1", {"first_win", "gold \"medal\""});
  // Pins the exact stored text: no spaces after the comma, and quotes inside a name escaped with a
  // backslash.
  EXPECT_EQ(store_.GetString("AchievementList_p1"), R"(["first_win","gold \"medal\""])");
  EXPECT_EQ(Level::GetAchievementList("p1"),
            (std::vector<std::string>{"first_win", "gold \"medal\""}));
  // The player's id is part of the key, so a list saved for p1 must not appear for p2.
  EXPECT_TRUE(Level::GetAchievementList("p2").empty());
  EXPECT_TRUE(log_.Lines().empty());
}

// An empty list is stored as no key at all rather than as "[]". The first call puts a key there so
// that the second has something to delete.
TEST_F(AchievementListTest, EmptyListDeletesTheKey) {
  Level::SetAchievementList("p1", {"a"});
  Level::SetAchievementList("p1", {});
  EXPECT_FALSE(store_.HasKey("AchievementList_p1"));
  EXPECT_TRUE(Level::GetAchievementList("p1").empty());
}

TEST_F(AchievementListTest, AbsentOrBlankValueIsEmptyWithoutComplaint) {
  EXPECT_TRUE(Level::GetAchievementList("p1").empty());
  // A value made only of whitespace is not valid JSON, yet it has to be treated like an absent key
  // and not reported as a parse error.
  for (const char* blank : {"", "  \n\t"}) {
    store_.SetString("AchievementList_p1", blank);
    EXPECT_TRUE(Level::GetAchievementList("p1").empty());
  }
  EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(AchievementListTest, StoredValueThatIsNoArrayOfStringsIsEmptyWithOneError) {
  // Covers broken JSON, valid JSON that is no array, and arrays with a wrong element. One bad
  // element discards the whole list: for ["a", null] the result is empty, not just "a".
  for (const char* stored : {"not json", "null", "[\"a\"", "[1, 2]", "[\"a\", null]",
                             "{\"a\": \"b\"}", "\"a\"", "[\"a\"] trailing"}) {
    SCOPED_TRACE(stored);
    // Clearing per value makes the count below apply to this value alone instead of adding up over
    // the loop.
    log_.Clear();
    store_.SetString("AchievementList_p1", stored);
    EXPECT_TRUE(Level::GetAchievementList("p1").empty());
    EXPECT_EQ(DeserializeErrors(), 1);
    EXPECT_EQ(log_.Lines().size(), 1u);
    EXPECT_EQ(store_.GetString("AchievementList_p1"), stored) << "reading must not repair";
  }
}

TEST_F(AchievementListTest, ListThatCannotBeSerializedKeepsTheStoredOne) {
  Level::SetAchievementList("p1", {"a"});
  // The bytes ff fe are not valid UTF-8 and cannot go into JSON text. The valid "b" beside them
  // must not be saved either: the write is all or nothing, and ["a"] stays in place.
  Level::SetAchievementList("p1", {"b", "\xff\xfe"});
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "Error serializing: "), 1);
  EXPECT_EQ(Level::GetAchievementList("p1"), std::vector<std::string>{"a"});
}

}  // namespace

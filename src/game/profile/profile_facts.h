// The registry of every fact the profile stores: its key (or the base of a family of
// keys), its type and its default. `Level` reads and writes through these descriptors, so
// each key and default is written down once; the profile commands of the sim program use
// the same registry to list, read and edit a stored profile as text.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/preference_store.h"

enum class FactType { Int, Float, String, Presence, AchievementList };

// How the stored key of a fact is formed from its base.
enum class FactKey {
  Plain,       // the key itself
  OneIndex,    // base + decimal index: "vehiclepaint12"
  TwoIndexes,  // base + map + level, no separator: "levelinfo32"
  PlayerId,    // base + a game-services player id, any text: "AchievementList_abc"
};

// Which members of a family a full listing shows even when they are not stored.
enum class FactIndexes {
  WhereStored,  // only the stored members
  VehicleIds,   // every vehicle of the showroom catalogue
  MapLevels,    // every map with the lesson levels and the mile-challenge level
};

using FactDefault = std::variant<std::monostate, std::int32_t, float, std::string_view>;

struct FactInfo {
  std::string_view key;  // the key, or the base of a family
  FactType type;
  FactKey shape;
  FactDefault fallback;  // monostate for presence and achievement lists
  FactIndexes indexes;
};

// A fact of a stored type T (int32, float or string) whose key has the given shape.
template <typename T, FactKey Shape>
struct TypedFact {
  static_assert(std::is_same_v<T, std::int32_t> || std::is_same_v<T, float> ||
                std::is_same_v<T, std::string_view>);
  std::string_view key;
  T fallback;
  FactIndexes indexes = FactIndexes::WhereStored;

  constexpr operator FactInfo() const {
    FactType type = FactType::String;
    if constexpr (std::is_same_v<T, std::int32_t>) type = FactType::Int;
    if constexpr (std::is_same_v<T, float>) type = FactType::Float;
    return {key, type, Shape, FactDefault{fallback}, indexes};
  }
};

using IntFact = TypedFact<std::int32_t, FactKey::Plain>;
using IntFamily = TypedFact<std::int32_t, FactKey::OneIndex>;
using LevelIntFamily = TypedFact<std::int32_t, FactKey::TwoIndexes>;
using FloatFact = TypedFact<float, FactKey::Plain>;
using FloatFamily = TypedFact<float, FactKey::OneIndex>;
using StringFact = TypedFact<std::string_view, FactKey::Plain>;
using StringFamily = TypedFact<std::string_view, FactKey::OneIndex>;

// True when the key exists, whatever it holds.
struct PresenceFact {
  std::string_view key;
  constexpr operator FactInfo() const {
    return {key, FactType::Presence, FactKey::Plain, {}, FactIndexes::WhereStored};
  }
};

// A JSON array of strings per game-services player.
struct AchievementListFact {
  std::string_view key;
  constexpr operator FactInfo() const {
    return {key, FactType::AchievementList, FactKey::PlayerId, {}, FactIndexes::WhereStored};
  }
};

// A position or rotation kept as three float keys.
struct Vec3Fact {
  FloatFact x, y, z;
};

// The stored facts. The key strings are the persisted format that existing profiles and
// cloud saves carry: never rename one.
namespace fact {
inline constexpr auto by_vehicle = FactIndexes::VehicleIds;
inline constexpr auto by_map_level = FactIndexes::MapLevels;

// Settings.
inline constexpr IntFact metrics_manual{"metricsmanual", 0};
inline constexpr IntFact speed{"speed", 0};
inline constexpr IntFact gear{"gear", 0};
inline constexpr IntFact driving_mode{"drivingmode", 0};
inline constexpr IntFact slider_pedals{"sliderpedals", 0};
inline constexpr FloatFact sensitivity{"sensitivity", 1.0f};
inline constexpr FloatFact volume{"gamevolume", 1.0f};
inline constexpr IntFact game_camera{"gamecamera", 0};
inline constexpr FloatFact interior_zoom{"interiorzoom", 0.0f};
inline constexpr IntFact render_mirrors{"rendermirrors", 1};
inline constexpr IntFact mirrors_mode{"mirrorsmode", 0};
inline constexpr IntFact shadows_high{"shadowshigh", 0};
inline constexpr IntFact antialiasing{"antialiasing", 0};
inline constexpr IntFact esp{"espon", 1};
inline constexpr IntFact arcader{"arcader", 0};
inline constexpr IntFact device_range{"devicerange", 0};
inline constexpr IntFact device_range_manual{"devicerangemanual", 0};
inline constexpr IntFact resolution{"gameplayresolution", 2};
inline constexpr IntFact resolution_manual{"resolutionmanual", 0};
inline constexpr IntFact device_resolution_x{"deviceresolutionx", 0};
inline constexpr IntFact device_resolution_y{"deviceresolutiony", 0};
inline constexpr StringFact license_plate_text{"licenseplatetxt", "PLAYER"};
inline constexpr StringFact language{"lang", ""};

// Current choice.
inline constexpr IntFact map{"map", 0};
inline constexpr IntFact challenge_type{"ChallengeType", 0};
inline constexpr IntFact vehicle{"vehicle", 0};
inline constexpr FloatFact game_time{"gametime", 12.0f};
inline constexpr IntFact weather{"gameweather", 0};

// Economy and progress.
inline constexpr IntFact money{"money", 0};
inline constexpr IntFact total_xp{"xppoints", 0};
inline constexpr IntFact level{"level", 1};
inline constexpr FloatFact total_distance{"totaldistance", 0.0f};
inline constexpr IntFact total_time{"totaltime", 0};
inline constexpr IntFact total_jobs_done{"totaljobsdone", 0};
inline constexpr LevelIntFamily level_info{"levelinfo", 0, by_map_level};
inline constexpr LevelIntFamily level_stars{"levelstars", 0, by_map_level};
inline constexpr LevelIntFamily level_info_for_challenges{"levelinfoforchallenges", 0,
                                                          by_map_level};
// Spelled with one letter e fewer than "collected" in every existing profile.
inline constexpr IntFamily collected_coin{"collctedcoin", 0};
inline constexpr IntFamily purchased_vehicle{"vehiclepurchased", 0, by_vehicle};
inline constexpr IntFamily purchased_vehicle_time{"vehiclepurchasedtime", 0, by_vehicle};
inline constexpr IntFact first_time{"firsttime", 0};
inline constexpr IntFact play_times{"playtimes", 0};
inline constexpr IntFact tutorial{"tutorial", 0};
inline constexpr IntFact set_driving_popup{"drivingpopup", 0};

// Vehicle customisation.
inline constexpr IntFamily vehicle_paint{"vehiclepaint", -1, by_vehicle};
inline constexpr IntFamily vehicle_wheels{"vehiclewheels", -1, by_vehicle};
inline constexpr IntFamily vehicle_windows{"vehiclewindows", 0, by_vehicle};

// Social rewards and services.
inline constexpr IntFact game_rated{"gamerated", 0};
inline constexpr IntFact fb_liked{"fblike", 0};
inline constexpr IntFact youtube_subscribed{"youtubesubscribed", 0};
inline constexpr IntFact tiktok_follow{"tiktokfollow", 0};
inline constexpr IntFact instagram{"instagram", 0};
inline constexpr IntFact haulmark_install{"haulmarkinstall", 0};
inline constexpr IntFact fb_shared{"fbshared", 0};
inline constexpr IntFact fb_share_unlock_vehicle{"sharefbunlockvehicle", 0};
inline constexpr IntFact last_time_rewarded_video{"lastrewarded", 0};
inline constexpr IntFact reached_200_mph{"reach200mph", 0};
inline constexpr PresenceFact logged_to_game_services{"loggedToGameServices"};
inline constexpr AchievementListFact achievement_list{"AchievementList_"};

// Multiplayer.
inline constexpr StringFact mp_username{"mpusername", "Player"};
inline constexpr StringFact multiplayer_map{"mpmap", "0"};

// Analytics one-shot flags.
inline constexpr IntFact analytics_drive_mode{"analyticsdrivemode", 0};
inline constexpr IntFact analytics_graphics{"analyticsgraphics", 0};
inline constexpr IntFact analytics_pedals{"analyticspedals", 0};

// Kept for free-ride saving and later features; nothing in the game calls them yet, but
// their keys stay reserved.
inline constexpr IntFact gold{"gold", 0};
inline constexpr Vec3Fact vehicle_pos{
    {"vehicle_pos_x", 0.0f}, {"vehicle_pos_y", 0.0f}, {"vehicle_pos_z", 0.0f}};
inline constexpr Vec3Fact vehicle_rot{
    {"vehicle_rot_x", 0.0f}, {"vehicle_rot_y", 0.0f}, {"vehicle_rot_z", 0.0f}};
inline constexpr IntFact trailer{"has_trailer", 0};
inline constexpr Vec3Fact trailer_pos{
    {"trailer_pos_x", 0.0f}, {"trailer_pos_y", 0.0f}, {"trailer_pos_z", 0.0f}};
inline constexpr Vec3Fact trailer_rot{
    {"trailer_rot_x", 0.0f}, {"trailer_rot_y", 0.0f}, {"trailer_rot_z", 0.0f}};
inline constexpr IntFact saved_once{"savedonce", 0};
inline constexpr IntFact fatigue{"fatigue_seconds", 0};
inline constexpr FloatFamily fuel{"fuel_left_", -1.0f};
inline constexpr FloatFamily oil{"oilpercent", 1.0f, by_vehicle};
inline constexpr IntFamily vehicle_damage{"vehicle_damage", 0, by_vehicle};
inline constexpr IntFact trailer_damage{"trailer_damage", 0};
inline constexpr IntFact job_cargo{"job_cargo", 0};
inline constexpr IntFact job_dest_city{"job_dest_city", 0};
inline constexpr IntFact job_dest_company{"job_dest_company", 0};
inline constexpr IntFact job_reward{"job_reward", 0};
inline constexpr FloatFact job_distance{"job_distance", 0.0f};
inline constexpr IntFamily hired_driver{"hireddriver", 0};
inline constexpr IntFamily vehicle_exhaust{"vehicleexhaust", -1, by_vehicle};
inline constexpr IntFamily vehicle_bullbar{"vehiclebullbar", -1, by_vehicle};
inline constexpr StringFamily vehicle_nameplate{"vehiclenameplate", "", by_vehicle};
inline constexpr IntFamily vehicle_engine{"vehicleengine", -1, by_vehicle};
inline constexpr IntFamily vehicle_visor{"vehiclevisor", -1, by_vehicle};
inline constexpr IntFact speed_limiter{"speedlimiter", 1};
inline constexpr IntFact hide_dashboard{"hidedashboard", 1};
inline constexpr IntFact daily_reward_time{"dailyreward", 0};
inline constexpr IntFact fb_score_shared{"fbscoreshared", 0};
inline constexpr IntFact multiplayer_vehicle{"mpvehicle", 0};
inline constexpr IntFact analytics_metrics{"analyticsmetrics", 0};
}  // namespace fact

// One line of a profile listing.
struct FactRow {
  std::string key;
  std::string value;      // what the game reads, as text
  std::string_view type;  // "int", "float", "string", "presence", "achievement-list"
  bool stored = false;    // false: the key is absent and `value` is the default
  std::string note;       // why a row needs a second look (unknown key, wrong stored type)
};

// Which fact a stored key belongs to.
struct ResolvedFact {
  FactInfo fact;
  std::string suffix;  // the index text or player id after the family base; empty if plain
};

// Outcome of reading or writing one fact as text.
struct FactResult {
  std::string text;   // the value the game now reads, as text, when `error` is empty
  std::string error;  // names the key, what was expected and what was given
  std::string note;   // as FactRow::note, for a read
  bool ok() const { return error.empty(); }
};

class ProfileFacts {
 public:
  ProfileFacts() = delete;

  // Every fact of the profile, in declaration order.
  static std::span<const FactInfo> All();

  // Family keys: the base immediately followed by the decimal indexes.
  static std::string MemberKey(std::string_view base, int index);
  static std::string MemberKey(std::string_view base, int map, int level);
  static std::string PlayerKey(std::string_view base, std::string_view player_id);

  // An exact plain key, else the family with the longest base whose remainder is the
  // decimal text of its indexes (as MemberKey writes them; a player id may be any text).
  static std::optional<ResolvedFact> ResolveFact(std::string_view key);

  // Every plain fact, every family member of the index ranges the game uses (others only
  // where stored) and every stored key that belongs to no fact, ordered by key. An absent
  // presence fact shows "0".
  static std::vector<FactRow> ShowAllFacts(const engine::PreferenceStore& store);

  static FactResult GetFactText(const engine::PreferenceStore& store, std::string_view key);
  // Parses `text` as the fact's type and writes it; on any error nothing is written.
  // Presence: "1"/"true" writes int 1, "0"/"false" deletes the key. An achievement list
  // must be a JSON array of strings; an empty array deletes the key.
  static FactResult SetFactFromText(engine::PreferenceStore& store, std::string_view key,
                                    std::string_view text);

  // The stored form of an achievement list. Both return false with `error` set on failure.
  static bool ParseAchievementList(std::string_view json, std::vector<std::string>& list,
                                   std::string& error);
  static bool SerializeAchievementList(const std::vector<std::string>& list, std::string& json,
                                       std::string& error);

  // Floats in shortest round-trip form, with ".0" when integral ("12.0", "0.5").
  static std::string FormatFloat(float value);
  static std::string_view TypeName(FactType type);
};

/*
 * Resolves a stored key to the registry entry that describes it, then reads, lists or writes the
 * profile as text through that entry. A read goes from ResolveFact to Describe, which compares the
 * stored type with the expected one and falls back to the default on a mismatch. A write goes from
 * ResolveFact to the parser for the fact's type, and the store is touched once the text has been
 * accepted. A full listing starts from the registry and then sweeps the store for keys not yet
 * covered. Failures travel as text in FactResult.
 */
#include "game/profile/profile_facts.h"

#include <charconv>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <system_error>

#include "game/profile/levels_info.h"

namespace {

// The showroom catalogue holds vehicles 0..105.
constexpr int k_vehicle_ids = 106;

// Each entry converts to FactInfo through its own operator; a Vec3Fact has none, so its three
// parts are listed singly. A fact declared in the header but left out here cannot be resolved by
// its key. Order does not decide between families, because ResolveFact prefers the longer base.
constexpr FactInfo k_registry[] = {
    // Settings.
    fact::metrics_manual,
    fact::speed,
    fact::gear,
    fact::driving_mode,
    fact::slider_pedals,
    fact::sensitivity,
    fact::volume,
    fact::game_camera,
    fact::interior_zoom,
    fact::render_mirrors,
    fact::mirrors_mode,
    fact::shadows_high,
    fact::antialiasing,
    fact::esp,
    fact::arcader,
    fact::device_range,
    fact::device_range_manual,
    fact::resolution,
    fact::resolution_manual,
    fact::device_resolution_x,
    fact::device_resolution_y,
    fact::license_plate_text,
    fact::language,
    // Current choice.
    fact::map,
    fact::challenge_type,
    fact::vehicle,
    fact::game_time,
    fact::weather,
    // Economy and progress.
    fact::money,
    fact::total_xp,
    fact::level,
    fact::total_distance,
    fact::total_time,
    fact::total_jobs_done,
    fact::level_info,
    fact::level_stars,
    fact::level_info_for_challenges,
    fact::collected_coin,
    fact::purchased_vehicle,
    fact::purchased_vehicle_time,
    fact::first_time,
    fact::play_times,
    fact::tutorial,
    fact::set_driving_popup,
    // Vehicle customisation.
    fact::vehicle_paint,
    fact::vehicle_wheels,
    fact::vehicle_windows,
    // Social rewards and services.
    fact::game_rated,
    fact::fb_liked,
    fact::youtube_subscribed,
    fact::tiktok_follow,
    fact::instagram,
    fact::haulmark_install,
    fact::fb_shared,
    fact::fb_share_unlock_vehicle,
    fact::last_time_rewarded_video,
    fact::reached_200_mph,
    fact::logged_to_game_services,
    fact::achievement_list,
    // Multiplayer.
    fact::mp_username,
    fact::multiplayer_map,
    // Analytics.
    fact::analytics_drive_mode,
    fact::analytics_graphics,
    fact::analytics_pedals,
    // Kept for later features.
    fact::gold,
    fact::vehicle_pos.x,
    fact::vehicle_pos.y,
    fact::vehicle_pos.z,
    fact::vehicle_rot.x,
    fact::vehicle_rot.y,
    fact::vehicle_rot.z,
    fact::trailer,
    fact::trailer_pos.x,
    fact::trailer_pos.y,
    fact::trailer_pos.z,
    fact::trailer_rot.x,
    fact::trailer_rot.y,
    fact::trailer_rot.z,
    fact::saved_once,
    fact::fatigue,
    fact::fuel,
    fact::oil,
    fact::vehicle_damage,
    fact::trailer_damage,
    fact::job_cargo,
    fact::job_dest_city,
    fact::job_dest_company,
    fact::job_reward,
    fact::job_distance,
    fact::hired_driver,
    fact::vehicle_exhaust,
    fact::vehicle_bullbar,
    fact::vehicle_nameplate,
    fact::vehicle_engine,
    fact::vehicle_visor,
    fact::speed_limiter,
    fact::hide_dashboard,
    fact::daily_reward_time,
    fact::fb_score_shared,
    fact::multiplayer_vehicle,
    fact::analytics_metrics,
};

// Quotes inside the text are not escaped, so the result suits messages, not parsing.
std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// from_chars takes neither leading spaces nor a plus sign, but does take leading zeros: "007"
// gives 7. The flag is set on each call and separates "3000000000", which is too large, from text
// that is no number.
std::optional<std::int32_t> ParseInt(std::string_view text, bool& out_of_range) {
  std::int32_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  out_of_range = ec == std::errc::result_out_of_range;
  // Parsing stops at the first character that does not fit, so "12a" yields 12 with text left
  // over; comparing the end rejects it.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

std::optional<float> ParseFloat(std::string_view text, bool& out_of_range) {
  float v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  out_of_range = ec == std::errc::result_out_of_range;
  // from_chars also reads "inf" and "nan", so finiteness needs its own test. Those two fail
  // without the out-of-range flag, unlike "1e99".
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) {
    return std::nullopt;
  }
  return v;
}

// The decimal text MemberKey writes for some int32: no sign but '-', no leading zeros.
bool IsIndexText(std::string_view text) {
  bool out_of_range = false;
  const auto v = ParseInt(text, out_of_range);
  // Writing the number back and comparing rejects spellings that MemberKey would not produce:
  // "007" comes back as "7" and "-0" as "0".
  return v && std::to_string(*v) == text;
}

// Tells whether some split works, not which one is meant: "112" could be 1 and 12 or 11 and 2.
// "100" fails as 1 and 00 but passes as 10 and 0. A single digit has no split and fails.
bool IsTwoIndexText(std::string_view text) {
  for (std::size_t split = 1; split < text.size(); ++split) {
    if (IsIndexText(text.substr(0, split)) && IsIndexText(text.substr(split))) return true;
  }
  return false;
}

bool SuffixFits(FactKey shape, std::string_view suffix) {
  switch (shape) {
    case FactKey::Plain:
      return suffix.empty();
    case FactKey::OneIndex:
      return IsIndexText(suffix);
    case FactKey::TwoIndexes:
      return IsTwoIndexText(suffix);
    case FactKey::PlayerId:
      // An empty id fits too, so the bare base "AchievementList_" resolves as an achievement list.
      return true;
  }
  return false;
}

std::string FormatValue(const engine::PrefValue& value) {
  if (const auto* i = std::get_if<std::int32_t>(&value)) return std::to_string(*i);
  if (const auto* f = std::get_if<float>(&value)) return ProfileFacts::FormatFloat(*f);
  // Whatever is neither int nor float must be a string here, or std::get throws.
  return std::get<std::string>(value);
}

std::string_view StoredTypeName(const engine::PrefValue& value) {
  switch (engine::TypeOf(value)) {
    case engine::PrefType::Int:
      return "int";
    case engine::PrefType::Float:
      return "float";
    case engine::PrefType::String:
      return "string";
  }
  return "?";
}

std::string FormatDefault(const FactDefault& fallback) {
  if (const auto* i = std::get_if<std::int32_t>(&fallback)) return std::to_string(*i);
  if (const auto* f = std::get_if<float>(&fallback)) return ProfileFacts::FormatFloat(*f);
  if (const auto* s = std::get_if<std::string_view>(&fallback)) return std::string(*s);
  // Monostate ends up here. Describe handles presence facts and achievement lists itself, so it
  // does not depend on this empty text.
  return {};
}

// The stored type a fact must hold for the game to read it.
engine::PrefType StoredTypeOf(FactType type) {
  switch (type) {
    case FactType::Int:
      return engine::PrefType::Int;
    case FactType::Float:
      return engine::PrefType::Float;
    case FactType::String:
    case FactType::AchievementList:
      return engine::PrefType::String;
    // Describe returns before asking about a presence fact. Int matches what SetFactFromText
    // writes for one.
    case FactType::Presence:
      break;
  }
  return engine::PrefType::Int;
}

// What the game reads for `key`, which belongs to `info`.
FactRow Describe(const engine::PreferenceStore& store, const FactInfo& info, std::string key) {
  FactRow row;
  row.type = ProfileFacts::TypeName(info.type);
  const std::optional<engine::PrefValue> stored = store.Get(key);
  row.stored = stored.has_value();
  // Moved after the lookup above, which still needs the text.
  row.key = std::move(key);
  if (info.type == FactType::Presence) {
    // Only presence counts, so an absent key reads "0" like a flag that is off.
    row.value = stored ? "1" : "0";
    return row;
  }
  if (!stored) {
    row.value = info.type == FactType::AchievementList ? "[]" : FormatDefault(info.fallback);
    return row;
  }
  if (engine::TypeOf(*stored) != StoredTypeOf(info.type)) {
    // A value of the wrong type still counts as stored. With "level" held as the string "3", the
    // row shows the default 1 and the note quotes the "3".
    row.value = info.type == FactType::AchievementList ? "[]" : FormatDefault(info.fallback);
    row.note = "stored as " + std::string(StoredTypeName(*stored)) + " " +
               Quoted(FormatValue(*stored)) + ", so the game reads the default";
    return row;
  }
  // The text of an achievement list is passed on as stored, without being parsed.
  row.value = FormatValue(*stored);
  return row;
}

void AddMember(std::map<std::string, FactRow, std::less<>>& rows,
               const engine::PreferenceStore& store, const FactInfo& info, std::string key) {
  FactRow row = Describe(store, info, std::move(key));
  // Copied before the row is moved, so the map key does not depend on a moved-from row. If the key
  // is already present, emplace keeps the earlier row.
  std::string row_key = row.key;
  rows.emplace(std::move(row_key), std::move(row));
}

void AddListedMembers(std::map<std::string, FactRow, std::less<>>& rows,
                      const engine::PreferenceStore& store, const FactInfo& info) {
  switch (info.indexes) {
    // Adds nothing: ShowAllFacts finds these members when it walks the store.
    case FactIndexes::WhereStored:
      return;
    case FactIndexes::VehicleIds:
      for (int v = 0; v < k_vehicle_ids; ++v) {
        AddMember(rows, store, info, ProfileFacts::MemberKey(info.key, v));
      }
      return;
    case FactIndexes::MapLevels:
      // Six rows per map, 120 per family. Map 3 gives "levelinfo30" to "levelinfo34" and then
      // "levelinfo399".
      for (int m = 0; m < LevelsInfo::k_map_count; ++m) {
        for (int lev = 0; lev < LevelsInfo::k_level_count; ++lev) {
          AddMember(rows, store, info, ProfileFacts::MemberKey(info.key, m, lev));
        }
        AddMember(rows, store, info,
                  ProfileFacts::MemberKey(info.key, m, LevelsInfo::k_mile_level));
      }
      return;
  }
}

// Gives, for example: map: expected an int (32-bit), got "abc". A detail such as "out of range"
// follows in parentheses.
std::string TypeError(std::string_view key, std::string_view expected, std::string_view text,
                      std::string_view detail = {}) {
  std::string error =
      std::string(key) + ": expected " + std::string(expected) + ", got " + Quoted(text);
  if (!detail.empty()) error += " (" + std::string(detail) + ")";
  return error;
}

FactResult Done(std::string text) { return {std::move(text), {}, {}}; }
// The message must not be empty, since ok() judges success by an empty error.
FactResult Failed(std::string error) { return {{}, std::move(error), {}}; }

}  // namespace

std::span<const FactInfo> ProfileFacts::All() { return k_registry; }

std::string ProfileFacts::MemberKey(std::string_view base, int index) {
  return std::string(base) + std::to_string(index);
}

std::string ProfileFacts::MemberKey(std::string_view base, int map, int level) {
  // With no separator, map 1 level 99 and map 19 level 9 would both end in "199". Levels 0..4 and
  // 99 on maps 0..19 never collide; a new level number has to be checked for this.
  return std::string(base) + std::to_string(map) + std::to_string(level);
}

std::string ProfileFacts::PlayerKey(std::string_view base, std::string_view player_id) {
  return std::string(base) + std::string(player_id);
}

std::optional<ResolvedFact> ProfileFacts::ResolveFact(std::string_view key) {
  const FactInfo* best = nullptr;
  for (const FactInfo& info : k_registry) {
    if (info.shape == FactKey::Plain) {
      // An exact plain key ends the search at once, even if a family matched earlier in the loop.
      if (info.key == key) return ResolvedFact{info, {}};
      continue;
    }
    // "vehiclepurchasedtime12" also starts with "vehiclepurchased", whose remainder
    // "time12" is no index; where two bases fit, the longer one is meant.
    if (!key.starts_with(info.key) || !SuffixFits(info.shape, key.substr(info.key.size()))) {
      continue;
    }
    // Two bases of equal length that both begin this key would be the same text, so the strict
    // comparison keeps the first one registered.
    if (best == nullptr || info.key.size() > best->key.size()) best = &info;
  }
  if (best == nullptr) return std::nullopt;
  // The suffix is copied, so the result does not depend on the caller's key staying alive.
  return ResolvedFact{*best, std::string(key.substr(best->key.size()))};
}

std::vector<FactRow> ProfileFacts::ShowAllFacts(const engine::PreferenceStore& store) {
  // The map provides both the ordering and the check for keys already listed. Order is by
  // character, so "vehiclepaint10" comes before "vehiclepaint2".
  std::map<std::string, FactRow, std::less<>> rows;
  for (const FactInfo& info : k_registry) {
    if (info.shape == FactKey::Plain) {
      AddMember(rows, store, info, std::string(info.key));
    } else {
      AddListedMembers(rows, store, info);
    }
  }
  for (const engine::PrefEntry& entry : store.Entries()) {
    if (rows.contains(entry.key)) continue;
    // Catches family members beyond the listed ranges, such as "vehiclepaint200", and families
    // shown just where stored, such as "hireddriver3".
    if (const auto resolved = ResolveFact(entry.key)) {
      AddMember(rows, store, resolved->fact, entry.key);
      continue;
    }
    // With no fact to compare against, the row shows the raw value and the type it is stored as.
    FactRow row{entry.key, FormatValue(entry.value), StoredTypeName(entry.value), true,
                "unknown key"};
    rows.emplace(entry.key, std::move(row));
  }
  std::vector<FactRow> out;
  out.reserve(rows.size());
  for (auto& [key, row] : rows) out.push_back(std::move(row));
  return out;
}

FactResult ProfileFacts::GetFactText(const engine::PreferenceStore& store, std::string_view key) {
  const auto resolved = ResolveFact(key);
  if (!resolved) return Failed("unknown key: " + std::string(key));
  // A known key that is absent is not an error: "gamevolume" then reads "1.0", and the result does
  // not say that it came from the default.
  FactRow row = Describe(store, resolved->fact, std::string(key));
  return {std::move(row.value), {}, std::move(row.note)};
}

FactResult ProfileFacts::SetFactFromText(engine::PreferenceStore& store, std::string_view key,
                                         std::string_view text) {
  // Resolving checks the form of an index, not its range, so "vehiclepaint200" can be written
  // although the catalogue ends at 105.
  const auto resolved = ResolveFact(key);
  if (!resolved) return Failed("unknown key: " + std::string(key));
  bool out_of_range = false;
  switch (resolved->fact.type) {
    case FactType::Int: {
      const auto v = ParseInt(text, out_of_range);
      if (!v) {
        return Failed(TypeError(key, "an int (32-bit)", text, out_of_range ? "out of range" : ""));
      }
      store.SetInt(key, *v);
      // Returns the number as stored, not the text as typed: "007" comes back as "7".
      return Done(std::to_string(*v));
    }
    case FactType::Float: {
      const auto v = ParseFloat(text, out_of_range);
      if (!v) {
        return Failed(TypeError(key, "a finite float", text, out_of_range ? "out of range" : ""));
      }
      store.SetFloat(key, *v);
      return Done(FormatFloat(*v));
    }
    case FactType::String:
      // Text is taken unchanged, and an empty string is stored rather than deleting the key.
      store.SetString(key, text);
      return Done(std::string(text));
    case FactType::Presence:
      if (text == "1" || text == "true") {
        store.SetInt(key, 1);
        return Done("1");
      }
      if (text == "0" || text == "false") {
        // The key has to go: a stored 0 would still exist, and Describe would read it as "1".
        store.DeleteKey(key);
        return Done("0");
      }
      return Failed(TypeError(key, "1, true, 0 or false", text));
    case FactType::AchievementList: {
      std::vector<std::string> list;
      std::string error;
      std::string json;
      if (!ParseAchievementList(text, list, error)) {
        return Failed(TypeError(key, "a JSON array of strings", text, error));
      }
      if (list.empty()) {
        // An absent list reads back as "[]", so deleting the key agrees with the text returned
        // here.
        store.DeleteKey(key);
        return Done("[]");
      }
      if (!SerializeAchievementList(list, json, error)) {
        return Failed(TypeError(key, "a JSON array of strings", text, error));
      }
      // Stores the list serialised anew rather than the typed text, so spaces between elements are
      // dropped.
      store.SetString(key, json);
      return Done(json);
    }
  }
  // Each case above returns, so this is reached just for a type value outside the enum.
  return Failed("unknown key: " + std::string(key));
}

bool ProfileFacts::ParseAchievementList(std::string_view json, std::vector<std::string>& list,
                                        std::string& error) {
  try {
    const nlohmann::json parsed = nlohmann::json::parse(json.begin(), json.end());
    if (!parsed.is_array()) {
      error = std::string("a JSON ") + parsed.type_name() + " is not an array of strings";
      return false;
    }
    // Collected in a local vector so that the caller's list stays as it was when a later element
    // is rejected.
    std::vector<std::string> ids;
    ids.reserve(parsed.size());
    for (const nlohmann::json& id : parsed) {
      if (!id.is_string()) {
        // The number of ids gathered so far is the index of the bad element: for ["a", 5] the
        // message names element 1.
        error =
            "element " + std::to_string(ids.size()) + " is a " + id.type_name() + ", not a string";
        return false;
      }
      ids.push_back(id.get<std::string>());
    }
    list = std::move(ids);
    return true;
  } catch (const nlohmann::json::exception& e) {
    error = e.what();
    return false;
  }
}

bool ProfileFacts::SerializeAchievementList(const std::vector<std::string>& list, std::string& json,
                                            std::string& error) {
  try {
    // dump writes one compact line and throws on invalid UTF-8. The assignment comes after it, so
    // a failure leaves json unchanged.
    json = nlohmann::json(list).dump();
    return true;
  } catch (const nlohmann::json::exception& e) {
    error = e.what();
    return false;
  }
}

std::string ProfileFacts::FormatFloat(float value) {
  char buf[32];
  // Without a format argument, to_chars picks the shorter notation that reads back to the same
  // float: 12 gives "12", which gains ".0" below, while 1e10 gives "1e+10" and stays so.
  const auto [end, ec] = std::to_chars(buf, buf + sizeof(buf), value);
  std::string text(buf, ec == std::errc() ? end : buf);
  // Digits alone would read back as an int; "inf", "nan" and exponents are left alone.
  if (text.find_first_not_of("-0123456789") == std::string::npos) text += ".0";
  return text;
}

std::string_view ProfileFacts::TypeName(FactType type) {
  switch (type) {
    case FactType::Int:
      return "int";
    case FactType::Float:
      return "float";
    case FactType::String:
      return "string";
    case FactType::Presence:
      return "presence";
    case FactType::AchievementList:
      return "achievement-list";
  }
  return "?";
}

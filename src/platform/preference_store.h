// The key-value preference store the profile lives in: a string key maps to one value
// of type int (32-bit), float (32-bit) or string. A setter is durable when it returns;
// getters answer from memory. A getter of the wrong type returns the caller's default.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

enum class PrefType { Int = 0, Float = 1, String = 2 };

using PrefValue = std::variant<std::int32_t, float, std::string>;

inline PrefType TypeOf(const PrefValue& v) { return static_cast<PrefType>(v.index()); }

struct PrefEntry {
  std::string key;
  PrefValue value;
};

class PreferenceStore {
 public:
  virtual ~PreferenceStore() = default;

  virtual bool HasKey(std::string_view key) const = 0;
  virtual std::optional<PrefValue> Get(std::string_view key) const = 0;
  virtual void Set(std::string_view key, PrefValue value) = 0;
  virtual void DeleteKey(std::string_view key) = 0;
  // Every stored entry, ordered by key.
  virtual std::vector<PrefEntry> Entries() const = 0;

  std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0) const;
  float GetFloat(std::string_view key, float fallback = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view fallback = {}) const;
  void SetInt(std::string_view key, std::int32_t v) { Set(key, PrefValue{v}); }
  void SetFloat(std::string_view key, float v) { Set(key, PrefValue{v}); }
  void SetString(std::string_view key, std::string_view v) { Set(key, PrefValue{std::string(v)}); }
};

inline std::int32_t PreferenceStore::GetInt(std::string_view key, std::int32_t fallback) const {
  auto v = Get(key);
  if (v && std::holds_alternative<std::int32_t>(*v)) return std::get<std::int32_t>(*v);
  return fallback;
}

inline float PreferenceStore::GetFloat(std::string_view key, float fallback) const {
  auto v = Get(key);
  if (v && std::holds_alternative<float>(*v)) return std::get<float>(*v);
  return fallback;
}

inline std::string PreferenceStore::GetString(std::string_view key, std::string_view fallback) const {
  auto v = Get(key);
  if (v && std::holds_alternative<std::string>(*v)) return std::get<std::string>(*v);
  return std::string(fallback);
}

}  // namespace engine

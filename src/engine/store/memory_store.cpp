/*
 * Keeps preferences in one map ordered by key, which every method works on directly, so a Set
 * shows in the next Get and Entries comes out sorted.
 */
#include "engine/store/memory_store.h"

#include <utility>

namespace engine {

bool MemoryPreferenceStore::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

std::optional<PrefValue> MemoryPreferenceStore::Get(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

void MemoryPreferenceStore::Set(std::string_view key, PrefValue value) {
  // The map's transparent comparator takes the view as it is; a std::string is built only for a
  // new key.
  auto it = values_.find(key);
  if (it != values_.end()) {
    it->second = std::move(value);
  } else {
    values_.emplace(std::string(key), std::move(value));
  }
}

void MemoryPreferenceStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  // Deleting an absent key does nothing.
  if (it != values_.end()) values_.erase(it);
}

std::vector<PrefEntry> MemoryPreferenceStore::Entries() const {
  std::vector<PrefEntry> out;
  out.reserve(values_.size());
  for (const auto& [key, value] : values_) out.push_back({key, value});
  return out;
}

}  // namespace engine

// A preference store that lives only in memory: the profile of tests and of headless
// runs that must not touch the player's files. Same semantics as the SQLite store,
// without the file.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/preference_store.h"

namespace engine {

class MemoryPreferenceStore final : public PreferenceStore {
 public:
  MemoryPreferenceStore() = default;

  bool HasKey(std::string_view key) const override;
  std::optional<PrefValue> Get(std::string_view key) const override;
  void Set(std::string_view key, PrefValue value) override;
  void DeleteKey(std::string_view key) override;
  std::vector<PrefEntry> Entries() const override;

 private:
  std::map<std::string, PrefValue, std::less<>> values_;
};

}  // namespace engine

// The profile every program opens: from --profile PATH, else the default place, bound to
// the Level facade for the life of the program.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/preference_store.h"

namespace app {

struct OpenedProfile {
  std::unique_ptr<engine::PreferenceStore> store;
  std::string path;
  std::string error;  // set when the profile could not be opened
};

// Opens the profile and binds it to Level. A damaged file is moved aside with a line on
// stderr naming both places; a missing or read-only folder is an error.
OpenedProfile OpenProfile(const std::optional<std::string>& explicit_path);

// The folder the profile lives in, for the log file and other data.
std::string DataFolderOf(const std::string& profile_path);

}  // namespace app

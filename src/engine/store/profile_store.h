// Opening the player's profile for the programs: where it lives by default, and what
// happens when its folder is missing or its file is damaged or not a profile at all. A
// damaged file is moved aside next to the profile, never deleted, and a fresh profile is
// started in its place, so a broken file neither stops the game nor loses what it held.
#pragma once

#include <memory>
#include <string>

#include "engine/store/sqlite_store.h"

namespace engine {

// $XDG_DATA_HOME/quillrun/profile.db when XDG_DATA_HOME is set and not empty, else
// $HOME/.local/share/quillrun/profile.db.
std::string DefaultProfilePath();

struct OpenProfileResult {
  std::unique_ptr<SqlitePreferenceStore> store;  // set on success
  std::string error;                             // why not, when store is null
  std::string moved_aside_to;  // where a damaged file went, when one was moved aside

  bool Ok() const { return store != nullptr; }
};

// Opens (or creates) the profile at `path`. `create_default_folder` is for the default
// path, whose folders are created when missing; a folder named by the player must exist.
// Never throws; every failure comes back as an error text naming the file or folder.
OpenProfileResult OpenProfileStore(const std::string& path, bool create_default_folder);

}  // namespace engine

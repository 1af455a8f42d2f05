/*
 * Chooses the profile path, opens its store and points Level at it, while the caller owns the
 * store through the returned OpenedProfile. On failure Level is left untouched.
 */
#include "app/profile_option.h"

#include <filesystem>
#include <iostream>

#include "engine/store/profile_store.h"
#include "game/profile/level.h"

namespace app {

OpenedProfile OpenProfile(const std::optional<std::string>& explicit_path) {
  OpenedProfile out;
  // An empty path counts as none given.
  const bool by_default = !explicit_path || explicit_path->empty();
  out.path = by_default ? engine::DefaultProfilePath() : *explicit_path;
  engine::OpenProfileResult opened = engine::OpenProfileStore(out.path, by_default);
  if (!opened.Ok()) {
    out.error = opened.error;
    return out;
  }
  if (!opened.moved_aside_to.empty()) {
    std::cerr << "profile " << out.path << " was damaged or not a profile; it was moved to "
              << opened.moved_aside_to << " and a fresh profile was started\n";
  }
  out.store = std::move(opened.store);
  // Level gets a raw pointer, so the returned store must outlive its use there.
  Level::UseStore(out.store.get());
  return out;
}

// "data/p.bin" gives "data"; a bare file name gives an empty string.
std::string DataFolderOf(const std::string& profile_path) {
  return std::filesystem::path(profile_path).parent_path().string();
}

}  // namespace app

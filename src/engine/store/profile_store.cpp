#include "engine/store/profile_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Files SQLite keeps beside a database; they belong to it and move with it.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr) {
    return found->pw_dir;
  }
  return ".";
}

bool Exists(const fs::path& p) {
  std::error_code ec;
  // symlink_status: a dangling link still occupies the name.
  return fs::exists(fs::symlink_status(p, ec));
}

// Whether files can be created in `folder`. Asking access() is not enough: root passes it
// for folders such as /sys where creating a file still fails.
std::string WritableProblem(const fs::path& folder) {
  std::string probe = (folder / ".quillrun-write-check-XXXXXX").string();
  const int fd = mkstemp(probe.data());
  if (fd < 0) return std::strerror(errno);
  close(fd);
  unlink(probe.c_str());
  return {};
}

// Renames without replacing an existing file; falls back to a plain rename on file
// systems that do not support the no-replace flag.
int RenameNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// First free name of the form <path>.damaged-<unix time>[-<n>], free for the companions too.
std::string DamagedName(const std::string& path) {
  const std::string base = path + ".damaged-" + std::to_string(std::time(nullptr));
  for (int n = 0;; ++n) {
    std::string candidate = n == 0 ? base : base + "-" + std::to_string(n);
    bool taken = Exists(candidate);
    for (const char* suffix : kCompanions) taken = taken || Exists(candidate + suffix);
    if (!taken) return candidate;
  }
}

// Moves the profile and its companions aside; returns an error text, empty on success.
std::string MoveAside(const std::string& path, const std::string& to) {
  if (int err = RenameNoReplace(path, to); err != 0) {
    return "cannot rename it to " + to + ": " + std::strerror(err);
  }
  for (const char* suffix : kCompanions) {
    const std::string companion = path + suffix;
    if (!Exists(companion)) continue;
    // A stale -wal left beside the fresh profile would be read as part of it.
    if (int err = RenameNoReplace(companion, to + suffix); err != 0) {
      return "cannot rename " + companion + " to " + to + suffix + ": " + std::strerror(err);
    }
  }
  return {};
}

// Checks the folder of the profile, creating it when asked; returns an error text.
std::string PrepareFolder(const fs::path& folder, bool create) {
  std::error_code ec;
  if (!Exists(folder)) {
    if (!create) return "profile folder does not exist: " + folder.string();
    fs::create_directories(folder, ec);
    if (ec) return "cannot create profile folder " + folder.string() + ": " + ec.message();
  }
  if (!fs::is_directory(folder, ec)) return "profile folder is not a folder: " + folder.string();
  if (std::string problem = WritableProblem(folder); !problem.empty()) {
    return "profile folder is not writable: " + folder.string() + " (" + problem + ")";
  }
  return {};
}

}  // namespace

std::string DefaultProfilePath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const fs::path data_home = (xdg != nullptr && *xdg != '\0')
                                 ? fs::path(xdg)
                                 : fs::path(HomeFolder()) / ".local" / "share";
  return (data_home / "quillrun" / "profile.db").string();
}

OpenProfileResult OpenProfileStore(const std::string& path, bool create_default_folder) {
  OpenProfileResult result;
  if (path.empty()) {
    result.error = "profile path is empty";
    return result;
  }
  try {
    fs::path folder = fs::path(path).parent_path();
    if (folder.empty()) folder = ".";
    if (std::string problem = PrepareFolder(folder, create_default_folder); !problem.empty()) {
      result.error = std::move(problem);
      return result;
    }
    std::error_code ec;
    if (Exists(path) && !fs::is_regular_file(path, ec)) {
      result.error = "profile path is not a regular file: " + path;
      return result;
    }

    SqliteOpenResult opened = SqlitePreferenceStore::Open(path);
    if (opened.status == StoreOpenStatus::Damaged) {
      const std::string damage =
          "profile " + path + " is damaged or not a profile (" + opened.reason + ")";
      const std::string moved_to = DamagedName(path);
      if (std::string problem = MoveAside(path, moved_to); !problem.empty()) {
        result.error = damage + " and could not be moved aside: " + problem;
        return result;
      }
      result.moved_aside_to = moved_to;
      opened = SqlitePreferenceStore::Open(path);
      if (opened.status == StoreOpenStatus::Ok) {
        log::Warning(damage + "; moved it aside to " + moved_to + " and started a fresh profile");
      } else {
        log::Warning(damage + "; moved it aside to " + moved_to);
        result.error = "cannot start a fresh profile at " + path + ": " + opened.reason;
        return result;
      }
    }
    if (opened.status != StoreOpenStatus::Ok) {
      result.error = "cannot open profile " + path + ": " + opened.reason;
      return result;
    }
    result.store = std::move(opened.store);
  } catch (const std::exception& e) {
    // Only allocation or filesystem exceptions can get here; none may leave this function.
    result.error = "cannot open profile " + path + ": " + e.what();
  }
  return result;
}

}  // namespace engine

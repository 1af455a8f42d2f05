/*
 * Keeps a process-wide list of named callbacks behind one mutex; Register fills it, RunOnce copies
 * and runs it, so registration has to come first.
 */
#include "game/services/startup_hooks.h"

#include <exception>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/log.h"

namespace Tandrel {

namespace {
struct Hooks {
  std::mutex mutex;
  std::vector<std::pair<std::string, std::function<void()>>> list;
  bool ran = false;
};
// Built on first use, so Register works even from another file's static initialiser.
Hooks& State() {
  static Hooks hooks;
  return hooks;
}
}  // namespace

void StartupHooks::Register(const std::string& name, std::function<void()> hook) {
  Hooks& h = State();
  std::lock_guard lock(h.mutex);
  for (auto& [n, fn] : h.list)
    if (n == name) {
      fn = std::move(hook);
      return;
    }
  h.list.emplace_back(name, std::move(hook));
}

void StartupHooks::RunOnce() {
  std::vector<std::pair<std::string, std::function<void()>>> hooks;
  {
    Hooks& h = State();
    std::lock_guard lock(h.mutex);
    if (h.ran) return;
    h.ran = true;
    // Hooks run from this copy with the mutex free, so one may call Register or HasRun without
    // deadlock.
    hooks = h.list;
  }
  for (auto& [name, hook] : hooks) {
    try {
      if (hook) hook();
    } catch (const std::exception& e) {
      engine::log::Error("Start-up of " + name + " failed: " + e.what());
    }
  }
}

bool StartupHooks::HasRun() {
  Hooks& h = State();
  std::lock_guard lock(h.mutex);
  return h.ran;
}

}  // namespace Tandrel

// Hooks that run once at application start, before the first scene loads: the service
// wrappers register one each to create and initialise themselves.
#pragma once

#include <functional>
#include <string>

namespace Tandrel {

class StartupHooks {
 public:
  // Registers a hook under a name (a second hook of the same name replaces the first).
  static void Register(const std::string& name, std::function<void()> hook);
  // Runs every registered hook once, in registration order; later calls do nothing. A
  // hook that throws is logged and the others still run.
  static void RunOnce();
  static bool HasRun();
};

}  // namespace Tandrel

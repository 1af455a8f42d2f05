/*
 * Gives the time in whole seconds, from a replacement clock when Set has stored one and otherwise
 * from the system clock. Both functions share one function-local static.
 */
#include "game/menu/unix_clock.h"

#include <chrono>
#include <utility>

namespace UnixClock {
namespace {
std::function<std::int32_t()>& Override() {
  static std::function<std::int32_t()> clock;
  return clock;
}
}  // namespace

std::int32_t Now() {
  if (Override()) return Override()();
  const auto s = std::chrono::duration_cast<std::chrono::seconds>(
      std::chrono::system_clock::now().time_since_epoch());
  return static_cast<std::int32_t>(s.count());
}

void Set(std::function<std::int32_t()> clock) { Override() = std::move(clock); }

}  // namespace UnixClock

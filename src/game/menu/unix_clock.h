// Wall-clock time for the menu's timed rewards and deliveries: whole seconds since
// 1970-01-01 00:00 UTC as a 32-bit signed integer (the profile stores it so). Tests put
// a clock of their own in its place.
#pragma once

#include <cstdint>
#include <functional>

namespace UnixClock {

std::int32_t Now();
// Replaces the system clock; an empty function gives the system clock back.
void Set(std::function<std::int32_t()> clock);

}  // namespace UnixClock

#pragma once

#include <chrono>

namespace pelmora {

// How far the system's local clock is ahead of UTC at `instant` (daylight saving included).
std::chrono::seconds UtcOffsetAt(std::chrono::sys_seconds instant);

}  // namespace pelmora

/*
 * Takes the offset from the tm_gmtoff that localtime_r fills in: 28800 s for a zone at UTC+8.
 */
#include <ctime>

#include "base/utc_offset.h"

namespace pelmora {

std::chrono::seconds UtcOffsetAt(std::chrono::sys_seconds instant) {
  const std::time_t seconds = static_cast<std::time_t>(instant.time_since_epoch().count());
  std::tm local{};
  // A time that cannot be converted gets offset zero.
  if (localtime_r(&seconds, &local) == nullptr) return std::chrono::seconds{0};
  return std::chrono::seconds{local.tm_gmtoff};
}

}  // namespace pelmora

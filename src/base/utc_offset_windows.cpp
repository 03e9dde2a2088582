#include <ctime>

#include "base/utc_offset.h"

namespace pelmora {

std::chrono::seconds UtcOffsetAt(std::chrono::sys_seconds instant) {
  const std::time_t seconds = static_cast<std::time_t>(instant.time_since_epoch().count());
  std::tm local{};
  if (localtime_s(&local, &seconds) != 0) return std::chrono::seconds{0};
  // The local pieces read back as if they were UTC: the difference is the zone's offset.
  const std::time_t as_utc = _mkgmtime(&local);
  if (as_utc == -1) return std::chrono::seconds{0};
  return std::chrono::seconds{as_utc - seconds};
}

}  // namespace pelmora

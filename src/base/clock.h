#pragma once

#include <cstdint>
#include <string>

namespace pelmora {

// The local clock in the eight pieces the time stamps are made of.
struct ClockPieces {
  std::uint16_t year = 0;
  std::uint16_t month = 0;
  std::uint16_t day_of_week = 0;
  std::uint16_t day = 0;
  std::uint16_t hour = 0;
  std::uint16_t minute = 0;
  std::uint16_t second = 0;
  std::uint16_t millisecond = 0;
};

// The local date and time now, with milliseconds.
ClockPieces CaptureClock();

// Seconds (or milliseconds, taking the millisecond piece) from the epoch to `local_time`. Both
// are local date-times and no time zone is applied; the "china" epoch is 1970-01-01 08:00:00,
// so the value is Unix time exactly on a clock that runs on UTC+8.
std::int64_t UnixTime(const ClockPieces& local_time, bool seconds_only = true,
                      bool china_epoch = true);

// UnixTime of the local clock now, as decimal digits (10 for seconds, 13 for milliseconds).
std::string TimeStampText(bool seconds_only = false);

}  // namespace pelmora

#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace pelmora {

// A local date-time to the millisecond, counted from 1970-01-01 00:00 local time: the clock as
// the wall shows it, with no time zone left in it.
using LocalTime = std::chrono::local_time<std::chrono::milliseconds>;

// The local clock in the eight pieces the time stamps are made of.
struct ClockPieces {
  std::uint16_t year = 0;
  std::uint16_t month = 0;
  std::uint16_t day_of_week = 0;  // 0 for Sunday
  std::uint16_t day = 0;
  std::uint16_t hour = 0;
  std::uint16_t minute = 0;
  std::uint16_t second = 0;
  std::uint16_t millisecond = 0;
};

ClockPieces PiecesOf(LocalTime time);

// Where the program reads the time. Everything that stamps, names or dates takes it from the
// one clock its session owns, so tests can hold the time still or move it on. Safe from any
// thread.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalTime Now() const = 0;
};

// The system's clock in the system's time zone.
class SystemClock final : public Clock {
 public:
  // One for the process, for what is made outside a session (tools, tests of one part).
  static const SystemClock& Instance();

  LocalTime Now() const override;
};

enum class TimeUnit { kSeconds, kMilliseconds };

// Where a Unix time is counted from: kChina is 1970-01-01 08:00:00, so on a clock that runs on
// UTC+8 (the marketplace's) the value is Unix time exactly; kLocalMidnight is 1970-01-01 00:00.
enum class Epoch { kChina, kLocalMidnight };

// Seconds or milliseconds from the epoch to `local_time`; no time zone is applied.
std::int64_t UnixTime(const ClockPieces& local_time, TimeUnit unit = TimeUnit::kSeconds,
                      Epoch epoch = Epoch::kChina);

// UnixTime of `clock` now from the china epoch, as decimal digits (10 for seconds, 13 for
// milliseconds): what the services and the default save path are stamped with.
std::string TimeStampText(const Clock& clock, TimeUnit unit);

}  // namespace pelmora

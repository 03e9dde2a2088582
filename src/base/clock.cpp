#include "base/clock.h"

#include "base/utc_offset.h"

namespace pelmora {
namespace {

using std::chrono::days;
using std::chrono::floor;
using std::chrono::milliseconds;
using std::chrono::seconds;

// Days from 1970-01-01 to the given civil date (proleptic Gregorian calendar).
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) {
  const auto ymd = std::chrono::year_month_day{std::chrono::year{static_cast<int>(year)},
                                               std::chrono::month{month}, std::chrono::day{day}};
  return std::chrono::sys_days{ymd}.time_since_epoch().count();
}

}  // namespace

ClockPieces PiecesOf(LocalTime time) {
  const auto day = floor<days>(time);
  const std::chrono::year_month_day date{day};
  const std::chrono::hh_mm_ss clock{time - day};
  ClockPieces pieces;
  pieces.year = static_cast<std::uint16_t>(static_cast<int>(date.year()));
  pieces.month = static_cast<std::uint16_t>(static_cast<unsigned>(date.month()));
  pieces.day_of_week = static_cast<std::uint16_t>(std::chrono::weekday{day}.c_encoding());
  pieces.day = static_cast<std::uint16_t>(static_cast<unsigned>(date.day()));
  pieces.hour = static_cast<std::uint16_t>(clock.hours().count());
  pieces.minute = static_cast<std::uint16_t>(clock.minutes().count());
  pieces.second = static_cast<std::uint16_t>(clock.seconds().count());
  pieces.millisecond = static_cast<std::uint16_t>(clock.subseconds().count());
  return pieces;
}

const SystemClock& SystemClock::Instance() {
  static const SystemClock clock;
  return clock;
}

LocalTime SystemClock::Now() const {
  const auto now = floor<milliseconds>(std::chrono::system_clock::now());
  // Asking the system for the zone's offset costs far more than the rest of a record line, so
  // each thread asks once a second.
  thread_local std::chrono::sys_seconds offset_second{seconds::min()};
  thread_local seconds offset{0};
  if (const auto second = floor<seconds>(now); second != offset_second) {
    offset = UtcOffsetAt(second);
    offset_second = second;
  }
  return LocalTime{now.time_since_epoch() + offset};
}

std::int64_t UnixTime(const ClockPieces& local_time, TimeUnit unit, Epoch epoch) {
  const std::int64_t days = DaysFromCivil(local_time.year, local_time.month, local_time.day);
  constexpr std::int64_t kHour = 3600;
  std::int64_t seconds =
      days * 24 * kHour + local_time.hour * kHour + local_time.minute * 60 + local_time.second;
  if (epoch == Epoch::kChina) seconds -= 8 * kHour;
  return unit == TimeUnit::kSeconds ? seconds : seconds * 1000 + local_time.millisecond;
}

std::string TimeStampText(const Clock& clock, TimeUnit unit) {
  return std::to_string(UnixTime(PiecesOf(clock.Now()), unit, Epoch::kChina));
}

}  // namespace pelmora

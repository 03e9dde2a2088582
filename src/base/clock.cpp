#include "base/clock.h"

#include <chrono>
#include <ctime>

namespace pelmora {
namespace {

// Days from 1970-01-01 to the given civil date (proleptic Gregorian calendar).
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) {
  const auto ymd = std::chrono::year_month_day{std::chrono::year{static_cast<int>(year)},
                                               std::chrono::month{month}, std::chrono::day{day}};
  return std::chrono::sys_days{ymd}.time_since_epoch().count();
}

}  // namespace

ClockPieces CaptureClock() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto milliseconds =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  ClockPieces pieces;
  pieces.year = static_cast<std::uint16_t>(local.tm_year + 1900);
  pieces.month = static_cast<std::uint16_t>(local.tm_mon + 1);
  pieces.day_of_week = static_cast<std::uint16_t>(local.tm_wday);
  pieces.day = static_cast<std::uint16_t>(local.tm_mday);
  pieces.hour = static_cast<std::uint16_t>(local.tm_hour);
  pieces.minute = static_cast<std::uint16_t>(local.tm_min);
  pieces.second = static_cast<std::uint16_t>(local.tm_sec);
  pieces.millisecond = static_cast<std::uint16_t>(milliseconds < 0 ? 0 : milliseconds);
  return pieces;
}

std::int64_t UnixTime(const ClockPieces& local_time, bool seconds_only, bool china_epoch) {
  const std::int64_t days = DaysFromCivil(local_time.year, local_time.month, local_time.day);
  constexpr std::int64_t kHour = 3600;
  std::int64_t seconds =
      days * 24 * kHour + local_time.hour * kHour + local_time.minute * 60 + local_time.second;
  if (china_epoch) seconds -= 8 * kHour;
  return seconds_only ? seconds : seconds * 1000 + local_time.millisecond;
}

std::string TimeStampText(bool seconds_only) {
  return std::to_string(UnixTime(CaptureClock(), seconds_only, true));
}

}  // namespace pelmora

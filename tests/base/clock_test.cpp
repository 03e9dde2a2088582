#include "base/clock.h"

#include <gtest/gtest.h>

namespace pelmora {
namespace {

ClockPieces At(int year, int month, int day, int hour, int minute, int second, int ms = 0) {
  ClockPieces pieces;
  pieces.year = static_cast<std::uint16_t>(year);
  pieces.month = static_cast<std::uint16_t>(month);
  pieces.day = static_cast<std::uint16_t>(day);
  pieces.hour = static_cast<std::uint16_t>(hour);
  pieces.minute = static_cast<std::uint16_t>(minute);
  pieces.second = static_cast<std::uint16_t>(second);
  pieces.millisecond = static_cast<std::uint16_t>(ms);
  return pieces;
}

TEST(UnixTime, CountsFromTheChinaEpoch) {
  EXPECT_EQ(UnixTime(At(1970, 1, 2, 8, 0, 0)), 86400);
  EXPECT_EQ(UnixTime(At(1970, 1, 2, 8, 0, 0), true, false), 86400 + 8 * 3600);
  EXPECT_EQ(UnixTime(At(1970, 1, 1, 8, 0, 0)), 0);
  EXPECT_EQ(UnixTime(At(2014, 10, 10, 9, 5, 7)), 1412903107);
}

TEST(UnixTime, MillisecondsTakeTheMillisecondPiece) {
  EXPECT_EQ(UnixTime(At(1970, 1, 2, 8, 0, 0, 123), false), 86400123);
}

TEST(TimeStampText, HasTenOrThirteenDigits) {
  const std::string seconds = TimeStampText(true);
  const std::string milliseconds = TimeStampText();
  EXPECT_EQ(seconds.size(), 10u);
  EXPECT_EQ(milliseconds.size(), 13u);
  EXPECT_EQ(seconds.find_first_not_of("0123456789"), std::string::npos);
  EXPECT_GE(std::stoll(milliseconds) / 1000, std::stoll(seconds));
}

TEST(CaptureClock, ReadsAPlausibleLocalTime) {
  const ClockPieces now = CaptureClock();
  EXPECT_GE(now.year, 2024);
  EXPECT_GE(now.month, 1);
  EXPECT_LE(now.month, 12);
  EXPECT_LE(now.millisecond, 999);
}

}  // namespace
}  // namespace pelmora

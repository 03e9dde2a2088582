#include "base/clock.h"

#include <gtest/gtest.h>

#include <ctime>

#include "support/test_clock.h"

namespace pelmora {
namespace {

using std::chrono::milliseconds;

TEST(UnixTime, CountsFromTheChinaEpoch) {
  const auto at = [](int year, unsigned month, unsigned day, int hour, int ms = 0) {
    return PiecesOf(TestClock(year, month, day, hour, 0, 0, ms).Now());
  };
  EXPECT_EQ(UnixTime(at(1970, 1, 2, 8)), 86400);
  EXPECT_EQ(UnixTime(at(1970, 1, 2, 8), TimeUnit::kSeconds, Epoch::kLocalMidnight),
            86400 + 8 * 3600);
  EXPECT_EQ(UnixTime(at(1970, 1, 1, 8)), 0);
  EXPECT_EQ(UnixTime(at(1970, 1, 2, 8, 123), TimeUnit::kMilliseconds), 86400123);
}

// The 10 and 13 digits the services are sent, for a clock at a known moment.
TEST(TimeStampText, IsTheChinaEpochTimeOfTheClock) {
  TestClock clock(2014, 10, 10, 9, 5, 7, 42);
  EXPECT_EQ(TimeStampText(clock, TimeUnit::kSeconds), "1412903107");
  EXPECT_EQ(TimeStampText(clock, TimeUnit::kMilliseconds), "1412903107042");
  clock.Advance(milliseconds{958});
  EXPECT_EQ(TimeStampText(clock, TimeUnit::kSeconds), "1412903108");
  EXPECT_EQ(TimeStampText(clock, TimeUnit::kMilliseconds), "1412903108000");
}

TEST(PiecesOf, SplitsTheClockAcrossSecondAndDayBoundaries) {
  struct Case {
    int advance_ms;
    ClockPieces expected;
  };
  // 2014-12-31 (a Wednesday) 23:59:59.999, then moved on.
  const Case cases[] = {
      {0, {2014, 12, 3, 31, 23, 59, 59, 999}},
      {1, {2015, 1, 4, 1, 0, 0, 0, 0}},
      {86'400'001, {2015, 1, 5, 2, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.advance_ms);
    TestClock clock(2014, 12, 31, 23, 59, 59, 999);
    clock.Advance(milliseconds{c.advance_ms});
    const ClockPieces pieces = PiecesOf(clock.Now());
    EXPECT_EQ(pieces.year, c.expected.year);
    EXPECT_EQ(pieces.month, c.expected.month);
    EXPECT_EQ(pieces.day_of_week, c.expected.day_of_week);
    EXPECT_EQ(pieces.day, c.expected.day);
    EXPECT_EQ(pieces.hour, c.expected.hour);
    EXPECT_EQ(pieces.minute, c.expected.minute);
    EXPECT_EQ(pieces.second, c.expected.second);
    EXPECT_EQ(pieces.millisecond, c.expected.millisecond);
  }
}

TEST(SystemClock, ReadsThePlatformsLocalTime) {
  const std::time_t before = std::time(nullptr);
  const LocalTime now = SystemClock().Now();
  const std::tm local = *std::localtime(&before);
  const TestClock expected(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                           static_cast<unsigned>(local.tm_mday), local.tm_hour, local.tm_min,
                           local.tm_sec);
  // A second may pass between the two readings; a wrong zone is hours off.
  EXPECT_LE(std::chrono::abs(now - expected.Now()), std::chrono::seconds{2});
}

}  // namespace
}  // namespace pelmora

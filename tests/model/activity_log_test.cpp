/*
 * Checks how a clock reading becomes the stamp at the head of an activity record, and how the
 * in-memory log stores, caps and passes on the stamped lines. The stamp is tried first on its own
 * from fixed clock pieces, then as part of lines the log writes, with a TestClock where exact
 * times matter. Observers copy what they are told into a local vector, which is compared with the
 * lines the log still holds.
 */
#include "model/activity_log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

#include "model/memory_activity_log.h"
#include "support/pattern_matchers.h"
#include "support/test_clock.h"

namespace pelmora {
namespace {

// A zero piece is dropped only while the pieces after it are zero too: 9:05:00 ends at the minute,
// 9:00:00 at the hour, and midnight leaves the bare date. A zero ahead of a non-zero piece stays,
// so seven seconds past midnight reads 0时0分7秒. No number is padded.
TEST(RecordTimestamp, LeavesOutTrailingZeroPieces) {
  struct Case {
    std::uint16_t hour, minute, second;
    const char* expected;
  };
  const Case cases[] = {
      {9, 5, 7, "2014年10月10日9时5分7秒"}, {9, 5, 0, "2014年10月10日9时5分"},
      {9, 0, 0, "2014年10月10日9时"},       {0, 0, 0, "2014年10月10日"},
      {8, 0, 0, "2014年10月10日8时"},       {0, 0, 7, "2014年10月10日0时0分7秒"},
      {0, 30, 0, "2014年10月10日0时30分"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    ClockPieces clock;
    clock.year = 2014;
    clock.month = 10;
    clock.day = 10;
    clock.hour = c.hour;
    clock.minute = c.minute;
    clock.second = c.second;
    EXPECT_EQ(RecordTimestamp(clock), c.expected);
  }
}

TEST(MemoryActivityLog, JoinsStampAndMessageAndTellsObservers) {
  MemoryActivityLog log;
  std::vector<std::string> seen;
  log.AddObserver([&](const std::string& line) { seen.push_back(line); });
  log.AppendRecord("  开始下载\r\n");
  ASSERT_EQ(log.Lines().size(), 1u);
  const std::string line = log.Lines()[0];
  // No clock is passed to this log, so the pattern has to accept any time of day. The nested
  // optional groups let minutes follow only hours, and seconds only minutes. The message's leading
  // spaces and its CR LF must come through unchanged.
  EXPECT_THAT(line, testing::MatchesPattern("[0-9]{4}年[0-9]{1,2}月[0-9]{1,2}日"
                                            "([0-9]+时([0-9]+分([0-9]+秒)?)?)?  开始下载\r\n"));
  EXPECT_EQ(seen, log.Lines());
  EXPECT_EQ(log.Text(), line);
}

// Every line takes the clock as it reads when the line is written: across a second, a day, and a
// clock set back.
TEST(MemoryActivityLog, StampsEachLineWithTheClockAtItsWriting) {
  // Two milliseconds short of the next second: the lines at .998 and .999 share second 7, and the
  // third lands on second 8.
  TestClock clock(2014, 10, 10, 9, 5, 7, 998);
  MemoryActivityLog log(MemoryActivityLog::kKeepEveryLine, clock);
  const auto write = [&](std::chrono::milliseconds advance, const char* message) {
    clock.Advance(advance);
    log.AppendRecord(message);
  };
  using std::chrono::milliseconds;
  write(milliseconds{0}, "  a\r\n");
  write(milliseconds{1}, "  b\r\n");
  write(milliseconds{1}, "  c\r\n");
  // One millisecond before midnight: line e falls on 0:00:00 of the 11th and so carries the date
  // alone, and f, a minute later, shows 0时1分.
  clock.Set(2014, 10, 10, 23, 59, 59, 999);
  write(milliseconds{0}, "  d\r\n");
  write(milliseconds{1}, "  e\r\n");
  write(std::chrono::minutes{1}, "  f\r\n");
  // The stamp must go back with the clock; a log that held on to the latest time it had seen would
  // fail here.
  clock.Set(2014, 10, 10, 9, 5, 7);
  write(milliseconds{0}, "  g\r\n");
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                             "2014年10月10日9时5分7秒  a\r\n",
                             "2014年10月10日9时5分7秒  b\r\n",
                             "2014年10月10日9时5分8秒  c\r\n",
                             "2014年10月10日23时59分59秒  d\r\n",
                             "2014年10月11日  e\r\n",
                             "2014年10月11日0时1分  f\r\n",
                             "2014年10月10日9时5分7秒  g\r\n",
                         }));
}

// A capped record keeps only its newest lines, while its observers still see every one.
TEST(MemoryActivityLog, KeepsTheNewestLinesUpToItsCap) {
  struct Case {
    std::size_t cap;
    std::size_t kept;
  };
  // Five lines meet each cap: 3 keeps c, d and e, 0 stores nothing, and 7 or no limit keeps the
  // five there are.
  for (const Case c : {Case{0, 0}, Case{1, 1}, Case{3, 3}, Case{5, 5}, Case{7, 5},
                       Case{MemoryActivityLog::kKeepEveryLine, 5}}) {
    MemoryActivityLog log(c.cap);
    std::vector<std::string> seen;
    log.AddObserver([&](const std::string& line) { seen.push_back(line); });
    for (const char* message : {"  a\r\n", "  b\r\n", "  c\r\n", "  d\r\n", "  e\r\n"}) {
      log.AppendRecord(message);
    }
    // Stops the test before the fixed indexes and the iterator arithmetic below could run outside
    // a shorter vector.
    ASSERT_EQ(seen.size(), 5u) << "cap " << c.cap;
    EXPECT_TRUE(seen[0].ends_with("  a\r\n"));
    EXPECT_TRUE(seen[4].ends_with("  e\r\n"));
    // The expected lines are cut from what the observer saw, so their stamps match whatever second
    // the test runs in.
    const std::vector<std::string> newest(seen.end() - static_cast<std::ptrdiff_t>(c.kept),
                                          seen.end());
    EXPECT_EQ(log.Lines(), newest) << "cap " << c.cap;
    std::string text;
    for (const std::string& line : newest) text += line;
    EXPECT_EQ(log.Text(), text);
  }
}

}  // namespace
}  // namespace pelmora

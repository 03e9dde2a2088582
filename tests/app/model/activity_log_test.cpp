#include "app/model/activity_log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/model/memory_activity_log.h"

namespace pelmora {
namespace {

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
  // POSIX extended syntax: gmock's matcher, not <regex> (GCC 12 warns inside it under ASan).
  EXPECT_THAT(line, ::testing::MatchesRegex("[0-9]{4}年[0-9]{1,2}月[0-9]{1,2}日"
                                            "([0-9]+时([0-9]+分([0-9]+秒)?)?)?  开始下载\r\n"));
  EXPECT_EQ(seen, log.Lines());
  EXPECT_EQ(log.Text(), line);
}

}  // namespace
}  // namespace pelmora

/*
 * Lets eight threads append 500 records each to one log, then parses the stored lines to show that
 * none was lost, torn or moved out of its writer's order.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "model/memory_activity_log.h"

namespace pelmora {
namespace {

TEST(MemoryActivityLog, EightWritersKeepLinesWholeAndInOrder) {
  constexpr int kThreads = 8;
  constexpr int kLinesEach = 500;
  MemoryActivityLog log;
  // A plain int that the writers' calls raise through the observer: the total comes out right only
  // if the log runs its observers one at a time.
  int observed = 0;
  log.AddObserver([&](const std::string&) { ++observed; });
  {
    // Leaving this block joins the writers, so the lines are read after the last append.
    std::vector<std::jthread> writers;
    for (int t = 0; t < kThreads; ++t) {
      writers.emplace_back([&log, t] {
        for (int i = 0; i < kLinesEach; ++i) {
          log.AppendRecord("  线程：" + std::to_string(t) + " 第" + std::to_string(i) + "\r\n");
        }
      });
    }
  }
  const std::vector<std::string> lines = log.Lines();
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kLinesEach));
  EXPECT_EQ(observed, kThreads * kLinesEach);
  // The next index due from each thread. Lines of different threads may mix freely, but each
  // thread's own must count 0, 1, 2 and so on.
  std::vector<int> next(kThreads, 0);
  for (const std::string& line : lines) {
    const std::size_t at = line.find("  线程：");
    ASSERT_NE(at, std::string::npos) << line;
    ASSERT_TRUE(line.ends_with("\r\n")) << line;
    const std::string rest = line.substr(at + std::string("  线程：").size());
    // stoi stops at the first character that is no digit, so the rest of the line does no harm.
    const int thread = std::stoi(rest);
    const int index = std::stoi(rest.substr(rest.find("第") + std::string("第").size()));
    EXPECT_EQ(index, next[thread]++);
  }
}

}  // namespace
}  // namespace pelmora

#include "package/picture_namer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/clock.h"
#include "support/test_clock.h"
#include "text/md5_text.h"

namespace pelmora {
namespace {

// Names made faster than the clock moves stay unique and keep their form: the MD5 of the
// millisecond stamp, the title and the item number, a stamp taken one past the last one given
// while the clock stands still, and the clock's own again once it has moved past them.
TEST(PictureNamer, NamesAreStampedFromTheClockAndNeverRepeat) {
  TestClock clock(2014, 10, 10, 9, 5, 7, 42);  // 1412903107042 on the china epoch
  PictureNamer namer(clock);
  const auto name = [](std::int64_t stamp) {
    return Md5Text(std::to_string(stamp) + "毛衣" + "520");
  };
  EXPECT_EQ(namer.NewName("毛衣", "520"), name(1412903107042));
  EXPECT_EQ(namer.NewName("毛衣", "520"), name(1412903107043));
  EXPECT_EQ(namer.NewName("毛衣", "520"), name(1412903107044));
  // Another item at the same moment takes the clock's own stamp.
  EXPECT_EQ(namer.NewName("毛衣", "521"), Md5Text("1412903107042毛衣521"));
  clock.Advance(std::chrono::milliseconds{1});
  EXPECT_EQ(namer.NewName("毛衣", "520"), name(1412903107045));
  clock.Advance(std::chrono::seconds{1});
  EXPECT_EQ(namer.NewName("毛衣", "520"), name(1412903108043));
}

TEST(PictureNamer, FiveThreadsOfManyItemsNeverMeet) {
  PictureNamer namer(SystemClock::Instance());
  constexpr int kThreads = 5;
  constexpr int kNamesPerThread = 2000;
  std::vector<std::vector<std::string>> names(kThreads);
  {
    std::vector<std::jthread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&namer, &mine = names[t], t] {
        for (int i = 0; i < kNamesPerThread; ++i) {
          // Threads share items, and the last one's title and number run together as the
          // others' do: "1" + "27" reads as "12" + "7".
          const std::string item = std::to_string(i % 50);
          mine.push_back(t == 4 ? namer.NewName("1", "2" + item) : namer.NewName("12", item));
        }
      });
    }
  }
  std::set<std::string> all;
  for (const auto& mine : names) all.insert(mine.begin(), mine.end());
  EXPECT_EQ(all.size(), std::size_t{kThreads * kNamesPerThread});
}

}  // namespace
}  // namespace pelmora

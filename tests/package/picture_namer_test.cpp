#include "package/picture_namer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/clock.h"
#include "text/md5_text.h"

namespace pelmora {
namespace {

std::int64_t NowStamp() { return UnixTime(CaptureClock(), false, true); }

// Names made faster than the clock moves stay unique and keep their form: the MD5 of a
// millisecond stamp, the title and the item number, with stamps that only run a little ahead.
TEST(PictureNamer, ManyNamesOfOneItemAreUniqueAndStampedFromTheClock) {
  PictureNamer namer;
  constexpr int kNames = 200;
  const std::int64_t before = NowStamp();
  std::vector<std::string> names;
  for (int i = 0; i < kNames; ++i) names.push_back(namer.NewName("毛衣", "520"));
  const std::int64_t after = NowStamp();

  std::set<std::string> possible;
  for (std::int64_t stamp = before; stamp <= after + kNames; ++stamp) {
    possible.insert(Md5Text(std::to_string(stamp) + "毛衣" + "520"));
  }
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
  for (const std::string& name : names) EXPECT_TRUE(possible.contains(name)) << name;
}

TEST(PictureNamer, FiveThreadsOfManyItemsNeverMeet) {
  PictureNamer namer;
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

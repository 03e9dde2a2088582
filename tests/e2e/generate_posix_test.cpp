// What the Windows build cannot make: a pseudo-terminal of the test's own for the status line,
// and links (its C++ library makes none).
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "generate_fixture.h"

namespace pelmora {
namespace {

using testing::CliProcess;
using ::testing::HasSubstr;

TEST_F(GenerateTest, OnATerminalAProgressLineSitsBelowTheRecord) {
  WriteList(3);
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string terminal = ptsname(master);
  // Held open here too, so the terminal is not hung up when the program ends.
  const int slave = open(terminal.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  std::atomic<bool> finished = false;
  std::string screen;
  std::thread reader([&] {
    pollfd ready{master, POLLIN, 0};
    for (;;) {
      const int events = poll(&ready, 1, 100);
      if (events <= 0 && finished) break;
      if (events <= 0) continue;
      char buffer[4096];
      const ssize_t got = read(master, buffer, sizeof buffer);
      if (got <= 0) break;
      screen.append(buffer, static_cast<std::size_t>(got));
    }
  });
  CliProcess cli(Args({}), folder_.path(), terminal);
  EXPECT_EQ(cli.Wait(), 0);
  finished = true;
  reader.join();
  close(slave);
  close(master);

  EXPECT_THAT(screen, HasSubstr("\r\033[K"));  // the progress line is cleared before each line
  EXPECT_THAT(screen, HasSubstr("] 3/3, 0 failed, "));
  EXPECT_THAT(screen, HasSubstr(" elapsed"));
  EXPECT_THAT(screen, HasSubstr(" 文件写成功！"));
  EXPECT_EQ(cli.Stdout(), CompletionLines(3, 3, 0));
}

TEST_F(GenerateTest, RemainingNamingThePackageThroughALinkIsABadArgument) {
  WriteList(3);
  testing::WriteFile(package_, "an earlier package");
  std::filesystem::create_symlink(package_, folder_ / "link.csv");
  CliProcess cli(Args({"--remaining", PathUtf8(folder_ / "link.csv")}), folder_.path());
  EXPECT_EQ(cli.Wait(), 2);
  EXPECT_EQ(cli.Stderr(),
            "pelmora-cli: --remaining names the package file itself; choose another file\n");
  EXPECT_EQ(cli.Stdout(), "");
  EXPECT_EQ(testing::ReadFile(package_), "an earlier package");
}

// The save path is read as the window reads it: a link is followed for the package and its
// pictures alike.
TEST_F(GenerateTest, ALinkedSavePathTakesThePackageAndItsPicturesWhereItPoints) {
  WriteList(1);
  std::filesystem::create_directories(folder_ / "real");
  testing::WriteFile(folder_ / "real" / "target.csv", "an earlier package");
  std::filesystem::create_symlink(folder_ / "real" / "target.csv", folder_ / "link.csv");
  CliProcess linked(Args({"--out", PathUtf8(folder_ / "link.csv")}), folder_.path());
  ASSERT_EQ(linked.Wait(), 0) << linked.Stderr();
  EXPECT_TRUE(std::filesystem::is_symlink(folder_ / "link.csv"));
  EXPECT_NE(testing::ReadFile(folder_ / "real" / "target.csv"), "an earlier package");
  EXPECT_FALSE(std::filesystem::is_empty(folder_ / "real" / "target"));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "link"));
}

}  // namespace
}  // namespace pelmora

// The status line on a terminal: the program's stderr is a pseudo-terminal of the test's own,
// which Windows has no counterpart for.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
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

}  // namespace
}  // namespace pelmora

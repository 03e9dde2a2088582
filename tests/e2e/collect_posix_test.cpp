// What the Windows build cannot watch for: the moment the program opens the list file
// (inotify).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "collect_fixture.h"
#include "support/temporary_folder.h"

namespace pelmora {
namespace {

using testing::CliProcess;

// Ctrl-C while the list file is read ends the reading there, in both commands that read one: the
// run ends, the list stays as it was and nothing is fetched. The list is a note and 256 MB of zero
// bytes, each the end of an empty line, which take no room on the disk and keep the reading going
// well past the moment the file is opened, when the Ctrl-C is sent.
TEST_F(CollectCommandTest, CtrlCWhileTheListFileIsReadEndsTheRunAndChangesNothing) {
  const std::uintmax_t list_size = std::uintmax_t{256} << 20;
  const std::string package = (run_dir_ / "package.csv").string();
  const struct {
    std::vector<std::string> words;
    std::string err;
  } cases[] = {
      {{"collect", "--mode", "shop", "--list", list_.string(),
        "http://" + sandbox_.ShopHost(2) + "/"},
       "pelmora-cli: interrupted while the list file was read; nothing was changed\n"},
      {{"generate", "--list", list_.string(), "--out", package},
       "pelmora-cli: interrupted before the job started; nothing was written\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words[0]);
    testing::WriteFile(list_, "# note\r\n");
    std::filesystem::resize_file(list_, list_size);
    const int opens = inotify_init1(IN_CLOEXEC);
    ASSERT_GE(inotify_add_watch(opens, list_.c_str(), IN_OPEN), 0);
    std::vector<std::string> args = {"--run-dir", run_dir_.path().string()};
    args.insert(args.end(), c.words.begin(), c.words.end());
    CliProcess cli(args, run_dir_.path());
    pollfd opened{opens, POLLIN, 0};
    const int polled = poll(&opened, 1, 10000);  // against a hang only
    close(opens);
    ASSERT_EQ(polled, 1) << "the list file was never opened";
    cli.Interrupt();
    EXPECT_EQ(cli.Wait(), 1);
    EXPECT_EQ(cli.Stderr(), c.err);
    EXPECT_EQ(std::filesystem::file_size(list_), list_size);
    EXPECT_FALSE(std::filesystem::exists(package));
  }
  EXPECT_EQ(sandbox_.RequestCount("shop"), 0u);
}

}  // namespace
}  // namespace pelmora

#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/utf8_path.h"
#include "cli_process.h"
#include "listio/list_file.h"
#include "sandbox/sandbox.h"
#include "support/temporary_folder.h"

namespace pelmora {

struct CliResult {
  int exit_code = -1;
  std::string out;
  std::string err;
};

class CollectCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sandbox_.Start());
    ASSERT_TRUE(sandbox_.WriteRunDirectory(run_dir_.path()));
  }

  // Runs the built pelmora-cli with the sandbox's run directory.
  CliResult Cli(const std::vector<std::string>& words) {
    std::vector<std::string> args = {"--run-dir", PathUtf8(run_dir_.path())};
    args.insert(args.end(), words.begin(), words.end());
    testing::CliProcess cli(args, run_dir_.path());
    const int exit_code = cli.Wait();
    return {exit_code, cli.Stdout(), cli.Stderr()};
  }

  std::vector<ItemEntry> ListRows() const { return ParseListFile(testing::ReadFile(list_)); }

  Sandbox sandbox_;
  testing::TemporaryFolder run_dir_;
  std::filesystem::path list_ = run_dir_ / "list.txt";
};

}  // namespace pelmora

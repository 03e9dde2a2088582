#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/temporary_folder.h"

namespace pelmora::testing {

// A running pelmora-cli with its stdout and stderr going to files in `folder`, or stderr to the
// terminal named.
class CliProcess {
 public:
  CliProcess(const std::vector<std::string>& args, const std::filesystem::path& folder,
             const std::filesystem::path& stderr_terminal = {})
      : out_(folder / "stdout.txt"),
        err_(folder / "stderr.txt"),
        process_(Words(args), out_, stderr_terminal.empty() ? err_ : stderr_terminal) {
    EXPECT_TRUE(process_.started());
  }

  // The exit code; -1 when the program did not exit normally.
  int Wait() { return process_.Wait(); }
  void Interrupt() { process_.Interrupt(); }

  std::string Stdout() const { return ReadFile(out_); }
  std::string Stderr() const { return ReadFile(err_); }

 private:
  static std::vector<std::string> Words(const std::vector<std::string>& args) {
    std::vector<std::string> words = {PELMORA_CLI_PATH};
    words.insert(words.end(), args.begin(), args.end());
    return words;
  }

  std::filesystem::path out_;
  std::filesystem::path err_;
  ChildProcess process_;
};

}  // namespace pelmora::testing

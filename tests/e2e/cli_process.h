#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temporary_folder.h"

extern char** environ;

namespace pelmora::testing {

// A running pelmora-cli with its stdout and stderr going to files, or stderr to a terminal.
class CliProcess {
 public:
  CliProcess(const std::vector<std::string>& args, const std::filesystem::path& folder,
             const std::string& stderr_terminal = "")
      : out_(folder / "stdout.txt"), err_(folder / "stderr.txt") {
    std::vector<std::string> words = {PELMORA_CLI_PATH};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (stderr_terminal.empty()) {
      posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_.c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0644);
    } else {
      posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderr_terminal.c_str(),
                                       O_RDWR | O_NOCTTY, 0);
    }
    EXPECT_EQ(posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
  }
  // A test that failed before waiting leaves no program running behind it.
  ~CliProcess() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  CliProcess(const CliProcess&) = delete;
  CliProcess& operator=(const CliProcess&) = delete;

  // The exit code; -1 when the program did not exit normally.
  int Wait() {
    int status = 0;
    const bool reaped = waitpid(pid_, &status, 0) == pid_;
    pid_ = -1;
    if (!reaped) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  void Interrupt() const { kill(pid_, SIGINT); }

  std::string Stdout() const { return ReadFile(out_); }
  std::string Stderr() const { return ReadFile(err_); }

 private:
  std::filesystem::path out_;
  std::filesystem::path err_;
  pid_t pid_ = -1;
};

}  // namespace pelmora::testing

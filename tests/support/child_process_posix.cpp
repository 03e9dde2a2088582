#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/child_process.h"

extern char** environ;

namespace pelmora::testing {

struct ChildProcess::State {
  pid_t pid = -1;
};

ChildProcess::ChildProcess(const std::vector<std::string>& words,
                           const std::filesystem::path& stdout_file,
                           const std::filesystem::path& stderr_file)
    : state_(std::make_unique<State>()) {
  std::vector<std::string> copies = words;
  std::vector<char*> argv;
  for (std::string& word : copies) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, stdout_file.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderr_file.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY, 0644);
  if (posix_spawn(&state_->pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    state_->pid = -1;
  }
  posix_spawn_file_actions_destroy(&actions);
}

ChildProcess::~ChildProcess() {
  if (state_->pid <= 0) return;
  kill(state_->pid, SIGKILL);
  waitpid(state_->pid, nullptr, 0);
}

bool ChildProcess::started() const { return state_->pid > 0; }

int ChildProcess::Wait() {
  int status = 0;
  const bool reaped = waitpid(state_->pid, &status, 0) == state_->pid;
  state_->pid = -1;
  if (!reaped) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ChildProcess::Interrupt() { kill(state_->pid, SIGINT); }

}  // namespace pelmora::testing

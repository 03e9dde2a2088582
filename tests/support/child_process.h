#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace pelmora::testing {

// Another program run by a test, its stdout and stderr going to files that the test may read
// while it runs. Killed when the object goes while it still runs, so a test that failed early
// leaves nothing behind.
class ChildProcess {
 public:
  // `words` are UTF-8, the program first.
  ChildProcess(const std::vector<std::string>& words, const std::filesystem::path& stdout_file,
               const std::filesystem::path& stderr_file);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const;
  // The exit code; -1 when the program did not exit normally.
  int Wait();
  // What Ctrl-C on its console would send: SIGINT on Linux, Ctrl-Break to its process group on
  // Windows (the one console event another program can send to it alone).
  void Interrupt();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace pelmora::testing

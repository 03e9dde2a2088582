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
  // Ctrl-C: SIGINT on Linux; on Windows the console's Ctrl-C event, which reaches every program
  // on the test's console (under Wine the test needs one: run it on a terminal).
  void Interrupt();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace pelmora::testing

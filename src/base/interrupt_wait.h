#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <stop_token>

namespace pelmora {

// Ctrl-C for a console program whose work runs on other threads (pelmora-cli's commands,
// pelmora-sandbox's servers). Made on the main thread before any other starts; from then on
// Ctrl-C reaches only the waits below, and never ends the program before it has saved what it
// must. On Linux SIGINT and the wake-up signal are blocked in every thread and taken with
// sigtimedwait; on Windows a console control handler takes Ctrl-C and Ctrl-Break.
class InterruptWait {
 public:
  InterruptWait();
  ~InterruptWait();
  InterruptWait(const InterruptWait&) = delete;
  InterruptWait& operator=(const InterruptWait&) = delete;

  // Ends the wait of the main thread now rather than at its time-out. From any thread.
  void Wake() const;
  // Waits up to `timeout` for Ctrl-C or a Wake(); true for Ctrl-C.
  bool WaitForInterrupt(std::chrono::milliseconds timeout) const;
  // Takes a Ctrl-C that came already, without waiting.
  bool Interrupted() const;
  // Runs `work` on a thread of its own while the main thread waits; Ctrl-C asks it to stop
  // through its token and waits for it to return. True when Ctrl-C came first.
  bool RunUnlessInterrupted(const std::function<void(std::stop_token)>& work) const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace pelmora

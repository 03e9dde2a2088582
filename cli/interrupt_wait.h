#pragma once

#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <functional>
#include <stop_token>

namespace pelmora::cli {

// Ctrl-C for a command whose work runs on other threads. Made on the main thread before any other
// starts: SIGINT and the wake-up signal are then blocked in every thread, so they reach only the
// waits below, and Ctrl-C never ends the program before it has saved what it must.
class InterruptWait {
 public:
  InterruptWait();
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
  pthread_t main_thread_;
  sigset_t interrupt_;
  sigset_t awaited_;  // the interrupt and the wake-up
};

}  // namespace pelmora::cli

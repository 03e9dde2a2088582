/*
 * Turns SIGINT and a wake-up signal into results that the waits return, with no signal handler.
 * The constructor blocks both, so they stay pending until a wait takes them; a thread started
 * earlier would not inherit that mask.
 */
#include "cli/interrupt_wait.h"

#include <atomic>
#include <ctime>
#include <thread>

namespace pelmora::cli {
namespace {

constexpr int kWakeSignal = SIGUSR1;

}  // namespace

InterruptWait::InterruptWait() : main_thread_(pthread_self()) {
  sigemptyset(&interrupt_);
  sigaddset(&interrupt_, SIGINT);
  awaited_ = interrupt_;
  sigaddset(&awaited_, kWakeSignal);
  pthread_sigmask(SIG_BLOCK, &awaited_, nullptr);
}

void InterruptWait::Wake() const { pthread_kill(main_thread_, kWakeSignal); }

bool InterruptWait::WaitForInterrupt(std::chrono::milliseconds timeout) const {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout);
  // 1500 ms becomes 1 s and 500,000,000 ns: the nanosecond field must stay below one second.
  const timespec wait{static_cast<time_t>(seconds.count()),
                      static_cast<long>((timeout - seconds).count() * 1'000'000)};
  return sigtimedwait(&awaited_, nullptr, &wait) == SIGINT;
}

bool InterruptWait::Interrupted() const {
  const timespec no_wait{0, 0};
  return sigtimedwait(&interrupt_, nullptr, &no_wait) == SIGINT;
}

bool InterruptWait::RunUnlessInterrupted(const std::function<void(std::stop_token)>& work) const {
  std::stop_source stop;
  std::atomic<bool> done = false;
  std::jthread worker([&] {
    work(stop.get_token());
    done = true;
    Wake();
  });
  // The worker sets `done` before its Wake(), and a blocked signal stays pending, so work that
  // ends before this wait begins is still noticed.
  while (!done) {
    if (sigwaitinfo(&awaited_, nullptr) == SIGINT) {
      stop.request_stop();
      return true;  // the worker joins as it goes
    }
  }
  return false;
}

}  // namespace pelmora::cli

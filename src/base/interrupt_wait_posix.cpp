/*
 * Keeps SIGINT and SIGUSR1 blocked, so an arriving signal stays pending until a wait collects it.
 * Threads inherit the mask of the thread that starts them, so the constructor has to run before
 * the others exist.
 */
#include <pthread.h>
#include <signal.h>

#include <ctime>

#include "base/interrupt_wait.h"

namespace pelmora {
namespace {

constexpr int kWakeSignal = SIGUSR1;

}  // namespace

struct InterruptWait::State {
  pthread_t main_thread;
  sigset_t interrupt;
  sigset_t awaited;  // the interrupt and the wake-up
};

InterruptWait::InterruptWait() : state_(std::make_unique<State>()) {
  state_->main_thread = pthread_self();
  sigemptyset(&state_->interrupt);
  sigaddset(&state_->interrupt, SIGINT);
  state_->awaited = state_->interrupt;
  sigaddset(&state_->awaited, kWakeSignal);
  pthread_sigmask(SIG_BLOCK, &state_->awaited, nullptr);
}

InterruptWait::~InterruptWait() = default;

// Sent before the wait begins, the signal stays pending and ends the next wait at once.
void InterruptWait::Wake() const { pthread_kill(state_->main_thread, kWakeSignal); }

bool InterruptWait::WaitForInterrupt(std::chrono::milliseconds timeout) const {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout);
  // The part below a second becomes nanoseconds: 1500 ms gives 1 s and 500'000'000 ns.
  const timespec wait{static_cast<time_t>(seconds.count()),
                      static_cast<long>((timeout - seconds).count() * 1'000'000)};
  // A wake-up returns SIGUSR1 and a time-out -1, so both read as false.
  return sigtimedwait(&state_->awaited, nullptr, &wait) == SIGINT;
}

bool InterruptWait::Interrupted() const {
  const timespec no_wait{0, 0};
  // Asks for SIGINT alone, which leaves a pending wake-up for the next WaitForInterrupt.
  return sigtimedwait(&state_->interrupt, nullptr, &no_wait) == SIGINT;
}

}  // namespace pelmora

/*
 * Passes the waits to condition_variable_any's stop-token overloads and keeps a std::stop_callback
 * for WakeOnStop.
 */
#include <utility>

#include "base/stoppable_wait.h"

namespace pelmora {

bool WaitUnlessStopped(std::condition_variable_any& changed, std::unique_lock<std::mutex>& lock,
                       std::stop_token stop, const std::function<bool()>& done) {
  // Returns what `done` says at the end, so it is true even after a stop if `done` holds.
  return changed.wait(lock, std::move(stop), done);
}

void SleepUnlessStopped(std::condition_variable_any& changed, std::unique_lock<std::mutex>& lock,
                        std::stop_token stop, std::chrono::milliseconds duration) {
  // The predicate never holds, so a notification cannot cut the sleep short.
  changed.wait_for(lock, std::move(stop), duration, [] { return false; });
}

struct WakeOnStop::Callback {
  Callback(std::stop_token stop, std::function<void()> wake)
      : callback(std::move(stop), std::move(wake)) {}

  std::stop_callback<std::function<void()>> callback;
};

WakeOnStop::WakeOnStop(std::stop_token stop, std::function<void()> wake)
    : callback_(std::make_unique<Callback>(std::move(stop), std::move(wake))) {}

// Unregisters the callback, first waiting for a `wake` that is running on another thread.
WakeOnStop::~WakeOnStop() = default;

}  // namespace pelmora

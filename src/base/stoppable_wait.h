#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>

namespace pelmora {

// Waits on `changed` until `done` holds or a stop is requested; true when `done` holds. The
// lock is held whenever `done` is asked, as with condition_variable_any::wait.
//
// On Linux these are the waits of condition_variable_any that take a stop token. Those rest on a
// stop callback, and with MinGW's C++ library a callback that goes while a stop runs it can wait
// for good (the semaphore it waits on is woken through a waiter pool that can lose the wake-up),
// so on Windows the waits look at the stop every 10 ms instead.
bool WaitUnlessStopped(std::condition_variable_any& changed, std::unique_lock<std::mutex>& lock,
                       std::stop_token stop, const std::function<bool()>& done);

// Waits on `changed` for `duration` unless a stop is requested first.
void SleepUnlessStopped(std::condition_variable_any& changed, std::unique_lock<std::mutex>& lock,
                        std::stop_token stop, std::chrono::milliseconds duration);

// Calls `wake` from the stopping thread when a stop is requested while it lives, so that a wait
// elsewhere ends at once. On Windows, for the reason above, it never calls: whatever it would
// wake must look at the stop itself now and then.
class WakeOnStop {
 public:
  WakeOnStop(std::stop_token stop, std::function<void()> wake);
  ~WakeOnStop();
  WakeOnStop(const WakeOnStop&) = delete;
  WakeOnStop& operator=(const WakeOnStop&) = delete;

 private:
  struct Callback;
  std::unique_ptr<Callback> callback_;
};

}  // namespace pelmora

#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stop_token>

namespace pelmora {

// Waits on `changed` until `done` holds or a stop is requested; true when `done` holds. The
// lock is held whenever `done` is asked, as with condition_variable_any::wait.
//
// On Linux these are the waits of condition_variable_any that take a stop token. With MinGW's
// C++ library those can hang for good when a stop comes while they wake (their stop callback
// takes the condition's own lock), so on Windows the waits look at the stop every 10 ms instead.
bool WaitUnlessStopped(std::condition_variable_any& changed, std::unique_lock<std::mutex>& lock,
                       std::stop_token stop, const std::function<bool()>& done);

// Waits on `changed` for `duration` unless a stop is requested first.
void SleepUnlessStopped(std::condition_variable_any& changed, std::unique_lock<std::mutex>& lock,
                        std::stop_token stop, std::chrono::milliseconds duration);

}  // namespace pelmora

/*
 * Polls the stop token between short timed waits and registers no stop callback, so WakeOnStop
 * keeps neither of its arguments.
 */
#include "base/stoppable_wait.h"

namespace pelmora {
namespace {

// How late a stop may be seen: short beside a person's patience, long beside a wake-up's cost.
constexpr auto kStopLook = std::chrono::milliseconds(10);

}  // namespace

bool WaitUnlessStopped(std::condition_variable_any& changed, std::unique_lock<std::mutex>& lock,
                       std::stop_token stop, const std::function<bool()>& done) {
  // `done` is asked before the stop, so it wins when both hold.
  while (!done()) {
    if (stop.stop_requested()) return false;
    // A notification ends this wait early; otherwise both conditions are looked at again after 10
    // ms.
    changed.wait_for(lock, kStopLook);
  }
  return true;
}

void SleepUnlessStopped(std::condition_variable_any& changed, std::unique_lock<std::mutex>& lock,
                        std::stop_token stop, std::chrono::milliseconds duration) {
  // A fixed end keeps early wake-ups from lengthening the sleep.
  const auto until = std::chrono::steady_clock::now() + duration;
  while (!stop.stop_requested()) {
    const auto left = until - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) return;
    // Undisturbed, 25 ms is slept as about 10, 10 and 5.
    changed.wait_for(lock, std::min<std::chrono::steady_clock::duration>(left, kStopLook));
  }
}

struct WakeOnStop::Callback {};

WakeOnStop::WakeOnStop(std::stop_token, std::function<void()>) {}

WakeOnStop::~WakeOnStop() = default;

}  // namespace pelmora

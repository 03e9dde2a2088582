#include "base/interrupt_wait.h"

#include <atomic>
#include <thread>

namespace pelmora {

bool InterruptWait::RunUnlessInterrupted(const std::function<void(std::stop_token)>& work) const {
  std::stop_source stop;
  std::atomic<bool> done = false;
  std::jthread worker([&] {
    work(stop.get_token());
    done = true;
    Wake();
  });
  while (!done) {
    // The worker's Wake ends the wait at once; the time-out only bounds a wait for nothing.
    if (WaitForInterrupt(std::chrono::hours(1))) {
      stop.request_stop();
      return true;  // the worker joins as it goes
    }
  }
  return false;
}

}  // namespace pelmora

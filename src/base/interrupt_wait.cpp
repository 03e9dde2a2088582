#include "base/interrupt_wait.h"

#include <atomic>
#include <thread>

namespace pelmora {

bool InterruptWait::RunUnlessInterrupted(const std::function<void(std::stop_token)>& work) const {
  std::atomic<bool> done = false;
  std::jthread worker([&](std::stop_token stop) {
    work(stop);
    done = true;
    Wake();
  });
  while (!done) {
    // The worker's Wake ends the wait at once; the time-out only bounds a wait for nothing.
    if (WaitForInterrupt(std::chrono::hours(1))) {
      worker.request_stop();
      return true;  // the worker joins as it goes
    }
  }
  return false;
}

}  // namespace pelmora

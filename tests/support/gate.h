#pragma once

#include <condition_variable>
#include <mutex>

namespace pelmora::testing {

// A one-time gate between threads: Wait() returns once Open() was called. In place of std::latch,
// whose wait goes through a waiter pool that MinGW's C++ library can leave unwoken for good.
class Gate {
 public:
  void Open() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    opened_.notify_all();
  }

  void Wait() {
    std::unique_lock lock(mutex_);
    opened_.wait(lock, [this] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
};

}  // namespace pelmora::testing

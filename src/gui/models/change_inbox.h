#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "gui/core_bridge.h"

namespace pelmora {

// Carries changes from any thread to the UI thread, in batches. Post() only appends under a short
// lock and, for the first change of a batch, posts one wake-up through the receiver's bridge; it
// never waits for the UI thread. The receiver applies everything gathered with Take(). Once the
// bridge is gone, with its receiver, posts drop their change, so an observer that outlives the
// receiver does no harm.
template <typename Change>
class ChangeInbox {
 public:
  // `wake` runs on the UI thread once per batch, after the batch's first change.
  static std::shared_ptr<ChangeInbox> Create(CoreBridge::Sender sender,
                                             std::function<void()> wake) {
    return std::shared_ptr<ChangeInbox>(new ChangeInbox(std::move(sender), std::move(wake)));
  }

  void Post(Change change) {
    std::lock_guard lock(mutex_);
    if (!sender_.open()) return;
    pending_.push_back(std::move(change));
    if (wake_posted_) return;
    wake_posted_ = sender_.Post(wake_);
  }

  // Everything posted since the last Take(), oldest first; the next post wakes again.
  std::vector<Change> Take() {
    std::lock_guard lock(mutex_);
    wake_posted_ = false;
    return std::exchange(pending_, {});
  }

 private:
  ChangeInbox(CoreBridge::Sender sender, std::function<void()> wake)
      : sender_(std::move(sender)), wake_(std::move(wake)) {}

  const CoreBridge::Sender sender_;
  const std::function<void()> wake_;
  std::mutex mutex_;
  std::vector<Change> pending_;
  bool wake_posted_ = false;
};

}  // namespace pelmora

#pragma once

#include <QMetaObject>
#include <QObject>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace pelmora {

// Carries changes from any thread to the thread of a QObject, in batches. Post() only appends
// under a short lock and, for the first change of a batch, posts one queued wake-up; it never
// waits for the receiving thread. The receiver applies everything gathered with Take(). Close()
// (on the receiver's thread, before the receiver goes) makes later posts drop their change, so an
// observer that outlives the receiver does no harm.
template <typename Change>
class ChangeInbox {
 public:
  // `wake` runs on `receiver`'s thread once per batch, after the batch's first change.
  static std::shared_ptr<ChangeInbox> Create(QObject* receiver, std::function<void()> wake) {
    return std::shared_ptr<ChangeInbox>(new ChangeInbox(receiver, std::move(wake)));
  }

  void Post(Change change) {
    std::lock_guard lock(mutex_);
    if (receiver_ == nullptr) return;
    pending_.push_back(std::move(change));
    if (wake_posted_) return;
    wake_posted_ = true;
    // While the lock is held the receiver cannot finish Close(), so it is still there.
    QMetaObject::invokeMethod(receiver_, wake_, Qt::QueuedConnection);
  }

  // Everything posted since the last Take(), oldest first; the next post wakes again.
  std::vector<Change> Take() {
    std::lock_guard lock(mutex_);
    wake_posted_ = false;
    return std::exchange(pending_, {});
  }

  void Close() {
    std::lock_guard lock(mutex_);
    receiver_ = nullptr;
    pending_.clear();
  }

 private:
  ChangeInbox(QObject* receiver, std::function<void()> wake)
      : receiver_(receiver), wake_(std::move(wake)) {}

  std::mutex mutex_;
  QObject* receiver_;
  const std::function<void()> wake_;
  std::vector<Change> pending_;
  bool wake_posted_ = false;
};

}  // namespace pelmora

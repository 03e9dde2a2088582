#include "gui/core_bridge.h"

#include <QMetaMethod>
#include <deque>
#include <mutex>

namespace pelmora {

struct CoreBridge::Sender::Door {
  std::mutex mutex;
  CoreBridge* bridge = nullptr;  // null once the bridge is gone
  // The notices travel here, under the lock, rather than inside Qt's events: thread checkers
  // see the hand-over from the core thread to the UI thread then. Each queued call takes one,
  // so the order holds even when a notice opens a dialog and the UI thread runs events inside it.
  std::deque<std::function<void()>> pending;
};

CoreBridge::Sender::Sender(std::shared_ptr<Door> door) : door_(std::move(door)) {}

bool CoreBridge::Sender::Post(std::function<void()> notice) const {
  std::lock_guard lock(door_->mutex);
  if (door_->bridge == nullptr) return false;
  door_->pending.push_back(std::move(notice));
  // While the door is held the bridge cannot finish going, so the call is queued on a live object.
  static const QMetaMethod run_next =
      CoreBridge::staticMetaObject.method(CoreBridge::staticMetaObject.indexOfMethod("RunNext()"));
  run_next.invoke(door_->bridge, Qt::QueuedConnection);
  return true;
}

bool CoreBridge::Sender::open() const {
  std::lock_guard lock(door_->mutex);
  return door_->bridge != nullptr;
}

CoreBridge::CoreBridge() : sender_(std::make_shared<Sender::Door>()) {
  sender_.door_->bridge = this;
}

CoreBridge::~CoreBridge() {
  std::deque<std::function<void()>> dropped;  // let go of after the door opens again
  std::lock_guard lock(sender_.door_->mutex);
  sender_.door_->bridge = nullptr;
  dropped.swap(sender_.door_->pending);
}

void CoreBridge::RunNext() {
  std::function<void()> notice;
  {
    std::lock_guard lock(sender_.door_->mutex);
    if (sender_.door_->pending.empty()) return;
    notice = std::move(sender_.door_->pending.front());
    sender_.door_->pending.pop_front();
  }
  notice();
}

}  // namespace pelmora

#include "gui/core_bridge.h"

#include <QMetaObject>
#include <mutex>

namespace pelmora {

struct CoreBridge::Sender::Door {
  std::mutex mutex;
  CoreBridge* bridge = nullptr;  // null once the bridge is gone
};

CoreBridge::Sender::Sender(std::shared_ptr<Door> door) : door_(std::move(door)) {}

bool CoreBridge::Sender::Post(std::function<void()> notice) const {
  std::lock_guard lock(door_->mutex);
  if (door_->bridge == nullptr) return false;
  // While the door is held the bridge cannot finish going, so the call is queued on a live object.
  QMetaObject::invokeMethod(door_->bridge, std::move(notice), Qt::QueuedConnection);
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
  std::lock_guard lock(sender_.door_->mutex);
  sender_.door_->bridge = nullptr;
}

}  // namespace pelmora

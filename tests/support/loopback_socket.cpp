#include "support/loopback_socket.h"

#include <utility>

namespace pelmora::testing {

LoopbackSocket::LoopbackSocket(LoopbackSocket&& other) noexcept
    : handle_(std::exchange(other.handle_, kNone)), port_(other.port_) {}

LoopbackSocket& LoopbackSocket::operator=(LoopbackSocket&& other) noexcept {
  std::swap(handle_, other.handle_);
  std::swap(port_, other.port_);
  return *this;
}

bool LoopbackSocket::valid() const { return handle_ != kNone; }

}  // namespace pelmora::testing

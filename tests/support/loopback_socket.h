#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pelmora::testing {

// A TCP listener or connection on 127.0.0.1, closed with the object: for the tests that must see
// or send the bytes themselves, below any HTTP library.
class LoopbackSocket {
 public:
  // A listener on a port of the system's choosing; valid() is false when there is none.
  static LoopbackSocket Listen();
  // A port of the system's choosing held without listening: every connection to it is refused.
  static LoopbackSocket Refusing();
  static LoopbackSocket Connect(int port);

  LoopbackSocket(LoopbackSocket&& other) noexcept;
  LoopbackSocket& operator=(LoopbackSocket&& other) noexcept;
  ~LoopbackSocket();

  bool valid() const;
  // The listener's port.
  int port() const { return port_; }

  // Whether a connection (on a listener) or bytes (on a connection) came within `timeout`.
  bool WaitReadable(std::chrono::milliseconds timeout) const;
  LoopbackSocket Accept() const;
  bool SendAll(std::string_view bytes) const;
  // What came, at most `limit` bytes; empty at the end of the connection or on an error.
  std::string Receive(std::size_t limit = 4096) const;

 private:
  // A descriptor on Linux, a SOCKET on Windows; kNone when there is none.
  static constexpr std::intptr_t kNone = -1;
  explicit LoopbackSocket(std::intptr_t handle, int port = 0) : handle_(handle), port_(port) {}

  std::intptr_t handle_ = kNone;
  int port_ = 0;
};

}  // namespace pelmora::testing

/*
 * Makes the same loopback TCP sockets through Winsock. Each factory function starts Winsock before
 * it opens a socket, then stores the SOCKET as an std::intptr_t together with the port the system
 * chose, if any. A failed step closes the socket and yields an object holding kNone. The other
 * methods turn the stored handle back into a SOCKET for each call, and the destructor closes it
 * with closesocket.
 */
#include <winsock2.h>
// After winsock2.h, which must come first.
#include <ws2tcpip.h>

#include "support/loopback_socket.h"

namespace pelmora::testing {
namespace {

// The static's initializer runs once per process, even if several threads arrive together. A
// failed start is not reported here: the socket call that follows returns INVALID_SOCKET, which
// the callers already handle.
void StartWinsock() {
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  static_cast<void>(started);
}

sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<u_short>(port));
  return address;
}

SOCKET AsSocket(std::intptr_t handle) { return static_cast<SOCKET>(handle); }

}  // namespace

LoopbackSocket LoopbackSocket::Listen() {
  StartWinsock();
  const SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (listener == INVALID_SOCKET) return LoopbackSocket(kNone);
  // Port 0 lets the system pick; getsockname below fills in the real number.
  sockaddr_in address = Loopback(0);
  int length = sizeof address;
  if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener, 64) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    closesocket(listener);
    return LoopbackSocket(kNone);
  }
  return LoopbackSocket(static_cast<std::intptr_t>(listener), ntohs(address.sin_port));
}

// The port is bound without a listen call, so nobody can connect to it, and it stays reserved
// until the object is destroyed.
LoopbackSocket LoopbackSocket::Refusing() {
  StartWinsock();
  const SOCKET bound = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (bound == INVALID_SOCKET) return LoopbackSocket(kNone);
  sockaddr_in address = Loopback(0);
  int length = sizeof address;
  if (bind(bound, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(bound, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    closesocket(bound);
    return LoopbackSocket(kNone);
  }
  return LoopbackSocket(static_cast<std::intptr_t>(bound), ntohs(address.sin_port));
}

LoopbackSocket LoopbackSocket::Connect(int port) {
  StartWinsock();
  const SOCKET connection = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (connection == INVALID_SOCKET) return LoopbackSocket(kNone);
  const sockaddr_in address = Loopback(port);
  if (connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    closesocket(connection);
    return LoopbackSocket(kNone);
  }
  return LoopbackSocket(static_cast<std::intptr_t>(connection));
}

LoopbackSocket::~LoopbackSocket() {
  if (valid()) closesocket(AsSocket(handle_));
}

// WSAPoll returns a negative value on failure, so an error counts as not readable, just like a
// timeout.
bool LoopbackSocket::WaitReadable(std::chrono::milliseconds timeout) const {
  WSAPOLLFD entry{AsSocket(handle_), POLLRDNORM, 0};
  return WSAPoll(&entry, 1, static_cast<int>(timeout.count())) > 0;
}

LoopbackSocket LoopbackSocket::Accept() const {
  // Winsock marks failure with INVALID_SOCKET, an unsigned value, so it is compared as a SOCKET
  // and mapped to kNone before the conversion to a signed handle.
  const SOCKET connection = accept(AsSocket(handle_), nullptr, nullptr);
  return LoopbackSocket(connection == INVALID_SOCKET ? kNone
                                                     : static_cast<std::intptr_t>(connection));
}

bool LoopbackSocket::SendAll(std::string_view bytes) const {
  while (!bytes.empty()) {
    // send takes its length as an int, so each call offers at most 1 MiB. A text of 2.5 MiB needs
    // at least three calls, more if send accepts less than it was offered.
    const int chunk = static_cast<int>(std::min<std::size_t>(bytes.size(), 1 << 20));
    const int count = send(AsSocket(handle_), bytes.data(), chunk, 0);
    if (count <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return true;
}

std::string LoopbackSocket::Receive(std::size_t limit) const {
  std::string bytes(limit, '\0');
  // Zero means the peer closed and a negative count means an error; both leave the string empty.
  const int count = recv(AsSocket(handle_), bytes.data(), static_cast<int>(limit), 0);
  bytes.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
  return bytes;
}

}  // namespace pelmora::testing

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "support/loopback_socket.h"

namespace pelmora::testing {
namespace {

sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  return address;
}

}  // namespace

LoopbackSocket LoopbackSocket::Listen() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return LoopbackSocket(kNone);
  const int yes = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  // Port 0 asks the system for a free port. getsockname then overwrites `address` with the one it
  // chose, which is where the returned port comes from.
  sockaddr_in address = Loopback(0);
  socklen_t length = sizeof address;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 64) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(fd);
    return LoopbackSocket(kNone);
  }
  return LoopbackSocket(fd, ntohs(address.sin_port));
}

// Binds a port but never listens on it, so connections to it are refused. While the object lives,
// its descriptor keeps the port taken.
LoopbackSocket LoopbackSocket::Refusing() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return LoopbackSocket(kNone);
  sockaddr_in address = Loopback(0);
  socklen_t length = sizeof address;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(fd);
    return LoopbackSocket(kNone);
  }
  return LoopbackSocket(fd, ntohs(address.sin_port));
}

LoopbackSocket LoopbackSocket::Connect(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return LoopbackSocket(kNone);
  const sockaddr_in address = Loopback(port);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return LoopbackSocket(kNone);
  }
  return LoopbackSocket(fd);
}

LoopbackSocket::~LoopbackSocket() {
  if (valid()) close(static_cast<int>(handle_));
}

// Also true when poll reports a hang-up or an error, so a Receive that follows can still come back
// empty.
bool LoopbackSocket::WaitReadable(std::chrono::milliseconds timeout) const {
  pollfd entry{static_cast<int>(handle_), POLLIN, 0};
  return poll(&entry, 1, static_cast<int>(timeout.count())) > 0;
}

LoopbackSocket LoopbackSocket::Accept() const {
  const int connection = accept(static_cast<int>(handle_), nullptr, nullptr);
  return LoopbackSocket(connection < 0 ? kNone : connection);
}

bool LoopbackSocket::SendAll(std::string_view bytes) const {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a write to a closed peer into a failed send instead of a SIGPIPE that
    // would end the test process. send may take only part of the bytes, hence the loop.
    const ssize_t count = send(static_cast<int>(handle_), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (count <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return true;
}

// Makes a single recv call, so the result may be shorter than what the peer sent. A closed
// connection and an error both give an empty string.
std::string LoopbackSocket::Receive(std::size_t limit) const {
  std::string bytes(limit, '\0');
  const ssize_t count = recv(static_cast<int>(handle_), bytes.data(), limit, 0);
  bytes.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
  return bytes;
}

}  // namespace pelmora::testing

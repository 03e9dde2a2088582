#include "web_test_servers.h"

#include <cctype>
#include <chrono>
#include <cstdlib>

namespace pelmora::testing {
namespace {

std::size_t ContentLength(const std::string& head) {
  std::string lower = head;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::size_t at = lower.find("\r\ncontent-length:");
  if (at == std::string::npos) return 0;
  return std::strtoul(lower.c_str() + at + 17, nullptr, 10);
}

}  // namespace

RawServer::RawServer(std::string response)
    : response_(std::move(response)), listener_(LoopbackSocket::Listen()) {
  if (listener_.valid()) thread_ = std::thread([this] { Serve(); });
}

RawServer::~RawServer() {
  stopping_ = true;
  if (thread_.joinable()) thread_.join();
}

std::vector<std::string> RawServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void RawServer::Serve() {
  while (!stopping_) {
    if (!listener_.WaitReadable(std::chrono::milliseconds(20))) continue;
    const LoopbackSocket connection = listener_.Accept();
    if (connection.valid()) Answer(connection);
  }
}

void RawServer::Answer(const LoopbackSocket& connection) {
  std::string received;
  std::size_t head_end = std::string::npos;
  std::size_t wanted = 0;
  for (;;) {
    if (head_end != std::string::npos && received.size() >= head_end + 4 + wanted) break;
    if (!connection.WaitReadable(std::chrono::milliseconds(2000))) break;
    const std::string bytes = connection.Receive();
    if (bytes.empty()) break;
    received += bytes;
    if (head_end == std::string::npos) {
      head_end = received.find("\r\n\r\n");
      if (head_end != std::string::npos) wanted = ContentLength(received.substr(0, head_end + 2));
    }
  }
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(received);
  }
  connection.SendAll(response_);
}

int UnusedPort() { return LoopbackSocket::Listen().port(); }

}  // namespace pelmora::testing

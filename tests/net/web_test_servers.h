#pragma once

// Local servers for the web client tests: everything listens on 127.0.0.1 only.

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/loopback_socket.h"

namespace pelmora::testing {

// Accepts connections one at a time, records each request's raw bytes (head and
// Content-Length body) exactly as they arrived, and answers with a fixed response.
class RawServer {
 public:
  explicit RawServer(std::string response =
                         "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n"
                         "Connection: close\r\n\r\nok");
  ~RawServer();
  RawServer(const RawServer&) = delete;
  RawServer& operator=(const RawServer&) = delete;

  int port() const { return listener_.port(); }
  std::vector<std::string> Requests() const;

 private:
  void Serve();
  void Answer(const LoopbackSocket& connection);

  std::string response_;
  LoopbackSocket listener_;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
  std::thread thread_;
};

// A port on 127.0.0.1 that nothing listens on (bound once, then released).
int UnusedPort();

}  // namespace pelmora::testing

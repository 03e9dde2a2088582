#pragma once

#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>

namespace pelmora::testing {

// Runs a cpp-httplib server on an ephemeral loopback port, on a thread of its own, until the
// object is destroyed. Register the handlers before starting it. Our clients keep connections
// open for their next request; the server closes one idle for a second, so stopping waits a
// second at most for a kept connection. (The same wait applies to a new connection's first
// request, so it must not be shorter on a busy machine.)
class RunningServer {
 public:
  explicit RunningServer(httplib::Server& server) : server_(server) {
    server_.set_keep_alive_timeout(1);
    // Headers and body go out in separate writes; without this a kept connection waits for the
    // client's delayed acknowledgement between them.
    server_.set_tcp_nodelay(true);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~RunningServer() {
    server_.stop();
    thread_.join();
  }
  RunningServer(const RunningServer&) = delete;
  RunningServer& operator=(const RunningServer&) = delete;

  int port() const { return port_; }
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::string Address(const std::string& path) const { return Base() + path; }

 private:
  httplib::Server& server_;
  int port_ = 0;
  std::thread thread_;
};

}  // namespace pelmora::testing

#pragma once

// Local servers for the web client tests: everything listens on 127.0.0.1 only.

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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

  int port() const { return port_; }
  std::vector<std::string> Requests() const;

 private:
  void Serve();
  void Answer(int connection);

  std::string response_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
  std::thread thread_;
};

// A self-signed certificate for 127.0.0.1 and its key, written as PEM files into a fresh
// temporary folder that is removed again.
class TestCertificate {
 public:
  TestCertificate();
  ~TestCertificate();
  TestCertificate(const TestCertificate&) = delete;
  TestCertificate& operator=(const TestCertificate&) = delete;

  bool ok() const { return ok_; }
  const std::string& certificate_file() const { return certificate_file_; }
  const std::string& key_file() const { return key_file_; }

 private:
  std::string folder_;
  std::string certificate_file_;
  std::string key_file_;
  bool ok_ = false;
};

// A port on 127.0.0.1 that nothing listens on (bound once, then released).
int UnusedPort();

}  // namespace pelmora::testing

#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "support/running_server.h"

namespace pelmora::testing {

// A cpp-httplib server on 127.0.0.1 for each test: SetUp adds the routes, then calls Start().
class ServerFixture : public ::testing::Test {
 protected:
  void Start() { running_ = std::make_unique<RunningServer>(server_); }
  void TearDown() override {
    released_ = true;
    running_.reset();
  }

  std::string Address(const std::string& path) const { return running_->Address(path); }

  // Answers "late" once released_ is set (at the latest when the test ends), or after 3 s.
  void AddHeldRoute(const std::string& path) {
    server_.Get(path, [this](const httplib::Request&, httplib::Response& response) {
      for (int i = 0; i < 300 && !released_; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      response.set_content("late", "text/plain");
    });
  }

  // Sends a byte every 300 ms for 1.5 s: slow, yet never idle for a second.
  void AddTrickleRoute(const std::string& path) {
    server_.Get(path, [](const httplib::Request&, httplib::Response& response) {
      response.set_chunked_content_provider(
          "text/plain", [](std::size_t offset, httplib::DataSink& sink) {
            if (offset >= 5) {
              sink.done();
              return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            return sink.write("z", 1);
          });
    });
  }

  // /<prefix>/login sets a cookie for its own path prefix and redirects to /<prefix>/check, which
  // echoes the cookies it was sent. Each test uses a prefix of its own: the cookie store outlives
  // it.
  void AddCookieLoginRoutes() {
    server_.Get(R"(/(\w+)/login)", [](const httplib::Request& request, auto& response) {
      const std::string prefix = request.matches[1];
      response.set_header("Set-Cookie", prefix + "=in; Path=/" + prefix);
      response.set_redirect("/" + prefix + "/check");
    });
    server_.Get(R"(/\w+/check)", [](const httplib::Request& request, auto& response) {
      response.set_content(request.get_header_value("Cookie"), "text/plain");
    });
  }

  httplib::Server server_;
  std::atomic<bool> released_{false};
  std::unique_ptr<RunningServer> running_;
};

}  // namespace pelmora::testing

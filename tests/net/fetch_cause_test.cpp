#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "net/fetch_result.h"
#include "net/http_requester.h"
#include "net/page_fetcher.h"
#include "server_fixture.h"
#include "support/running_server.h"
#include "web_test_servers.h"

namespace pelmora {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::RawServer;
using testing::RunningServer;

constexpr std::size_t kPastTheCap = (std::size_t{64} << 20) + 1;

TEST(FetchCauseText, ShortTextsUsersRead) {
  const struct {
    FetchCause cause;
    std::string text;
  } cases[] = {
      {FetchCause::kOk, "成功"},
      {FetchCause::kTimedOut, "超时"},
      {FetchCause::kRefused, "连接被拒绝"},
      {FetchCause::kNameNotResolved, "无法解析主机"},
      {FetchCause::kTls, "TLS 错误"},
      {FetchCause::kCutOff, "连接中断"},
      {FetchCause::kTooLarge, "内容过大"},
      {FetchCause::kStopped, "已停止"},
      {FetchCause::kOther, "其他错误"},
  };
  for (const auto& c : cases) EXPECT_EQ(FetchCauseText(c.cause), c.text);
}

TEST(FetchResult, OkOnlyForAWholeAnswerWithASuccessStatus) {
  const struct {
    FetchCause cause;
    int status;
    bool ok;
  } cases[] = {
      {FetchCause::kOk, 200, true},      {FetchCause::kOk, 204, true},
      {FetchCause::kOk, 0, true},  // a file read has no status
      {FetchCause::kOk, 302, false},     {FetchCause::kOk, 404, false},
      {FetchCause::kOk, 500, false},     {FetchCause::kCutOff, 200, false},
      {FetchCause::kTimedOut, 0, false},
  };
  for (const auto& c : cases) {
    FetchResult result;
    result.cause = c.cause;
    result.status = c.status;
    EXPECT_EQ(result.ok(), c.ok) << FetchCauseText(c.cause) << " " << c.status;
  }
}

TEST(FetchResult, TransientForTransportFailuresAndServerErrors) {
  const struct {
    FetchCause cause;
    int status;
    bool transient;
  } cases[] = {
      {FetchCause::kTimedOut, 0, true},
      {FetchCause::kRefused, 0, true},
      {FetchCause::kCutOff, 200, true},
      {FetchCause::kOk, 500, true},
      {FetchCause::kOk, 503, true},
      {FetchCause::kOk, 599, true},
      {FetchCause::kOk, 200, false},
      {FetchCause::kOk, 404, false},
      {FetchCause::kOk, 429, false},
      {FetchCause::kOk, 600, false},
      {FetchCause::kNameNotResolved, 0, false},
      {FetchCause::kTls, 0, false},
      {FetchCause::kTooLarge, 200, false},
      {FetchCause::kStopped, 0, false},
      {FetchCause::kOther, 0, false},
  };
  for (const auto& c : cases) {
    FetchResult result;
    result.cause = c.cause;
    result.status = c.status;
    EXPECT_EQ(result.transient(), c.transient) << FetchCauseText(c.cause) << " " << c.status;
  }
}

TEST(SendWithRetries, AsksAgainOnlyWhileTheFailureIsTransient) {
  const auto answer = [](FetchCause cause, int status) {
    FetchResult result;
    result.cause = cause;
    result.status = status;
    return result;
  };
  const FetchResult ok = answer(FetchCause::kOk, 200);
  const FetchResult cut = answer(FetchCause::kCutOff, 0);
  const FetchResult busy = answer(FetchCause::kOk, 502);
  const FetchResult missing = answer(FetchCause::kOk, 404);
  const struct {
    std::string name;
    std::vector<FetchResult> answers;
    std::size_t calls;
    int last_status;
  } cases[] = {
      {"first answer", {ok}, 1, 200},
      {"two failures, then the answer", {cut, busy, ok}, 3, 200},
      {"three failures", {busy, cut, busy, ok}, 3, 502},
      {"a 4xx is final", {missing, ok}, 1, 404},
      {"a failure, then a 4xx", {cut, missing, ok}, 2, 404},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::size_t calls = 0;
    const FetchResult last =
        SendWithRetries(3, std::stop_token{}, [&] { return c.answers[calls++]; });
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(last.status, c.last_status);
  }
  std::stop_source stop;
  std::size_t calls = 0;
  SendWithRetries(3, stop.get_token(), [&] {
    ++calls;
    stop.request_stop();
    return cut;
  });
  EXPECT_EQ(calls, 1u) << "a stop ends the repeats";
}

// Every way a request can end, through both clients, against servers on 127.0.0.1.
class FetchCauseTest : public testing::ServerFixture {
 protected:
  void SetUp() override {
    server_.Get("/page", [](const httplib::Request&, httplib::Response& response) {
      response.set_content("a page", "text/html");
    });
    server_.Get("/moved", [](const httplib::Request&, httplib::Response& response) {
      response.set_redirect("/broken");
    });
    server_.Get("/broken", [](const httplib::Request&, httplib::Response& response) {
      response.status = 500;
      response.set_content("<html><h1>500</h1></html>", "text/html");
    });
    AddHeldRoute("/slow");
    server_.Get("/huge", [](const httplib::Request&, httplib::Response& response) {
      response.set_content(std::string(kPastTheCap, 'x'), "application/octet-stream");
    });
    // No length announced: the cap is found only while the body arrives.
    server_.Get("/endless", [](const httplib::Request&, httplib::Response& response) {
      response.set_chunked_content_provider("application/octet-stream",
                                            [](std::size_t offset, httplib::DataSink& sink) {
                                              static const std::string piece(1 << 20, 'z');
                                              if (offset >= kPastTheCap) {
                                                sink.done();
                                                return true;
                                              }
                                              return sink.write(piece.data(), piece.size());
                                            });
    });
    Start();
  }
};

struct Client {
  std::string name;
  std::function<FetchResult(const std::string&, int, std::stop_token)> get;
};

TEST_F(FetchCauseTest, EachCauseFromBothClients) {
  // Headers and a promise of 100 bytes, then 5 bytes and the connection closed.
  RawServer cut_off("HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\nshort");
  const std::string cut_off_address =
      "http://127.0.0.1:" + std::to_string(cut_off.port()) + "/picture.jpg";
  const std::string refused = "http://127.0.0.1:" + std::to_string(testing::UnusedPort()) + "/";

  const PageFetcher fetcher;
  const HttpRequester requester;
  const std::vector<Client> clients = {
      {"fetcher",
       [&](const std::string& address, int timeout_seconds, std::stop_token stop) {
         FetchRequest request;
         request.address = address;
         request.timeout_seconds = timeout_seconds;
         return fetcher.Send(request, stop);
       }},
      {"requester",
       [&](const std::string& address, int timeout_seconds, std::stop_token stop) {
         RequestOptions options;
         options.timeout_seconds = timeout_seconds;
         return requester.Send(address, options, stop);
       }},
  };
  // Only the time-out case has a short one: a 64 MB answer takes longer than a second under a
  // sanitizer.
  constexpr int kGenerousTimeout = 30;
  struct Case {
    std::string name;
    std::string address;
    FetchCause cause;
    int status;
    Bytes body;
    bool stop_midway = false;
    int timeout_seconds = kGenerousTimeout;
  };
  const std::vector<Case> cases = {
      {"answer", Address("/page"), FetchCause::kOk, 200, "a page"},
      {"error page after a redirect", Address("/moved"), FetchCause::kOk, 500,
       "<html><h1>500</h1></html>"},
      {"time-out", Address("/slow"), FetchCause::kTimedOut, 0, "", false, 1},
      {"refused", refused, FetchCause::kRefused, 0, ""},
      {"unknown host", "http://no-such-host.invalid/", FetchCause::kNameNotResolved, 0, ""},
      {"cut off", cut_off_address, FetchCause::kCutOff, 200, ""},
      {"too large with a length", Address("/huge"), FetchCause::kTooLarge, 200, ""},
      {"too large without one", Address("/endless"), FetchCause::kTooLarge, 200, ""},
      {"stopped", Address("/slow"), FetchCause::kStopped, 0, "", true},
  };
  for (const Client& client : clients) {
    for (const Case& c : cases) {
      SCOPED_TRACE(client.name + ": " + c.name);
      std::stop_source stop;
      std::jthread stopper;
      if (c.stop_midway) {
        stopper = std::jthread([&stop] {
          std::this_thread::sleep_for(300ms);
          stop.request_stop();
        });
      }
      const auto started = Clock::now();
      const FetchResult result = client.get(c.address, c.timeout_seconds, stop.get_token());
      const auto bound =
          c.stop_midway ? 800ms : std::chrono::milliseconds(c.timeout_seconds * 1000 + 4000);
      EXPECT_LT(Clock::now() - started, bound);
      EXPECT_EQ(FetchCauseText(result.cause), FetchCauseText(c.cause));
      EXPECT_EQ(result.status, c.status);
      EXPECT_EQ(result.body, c.body);
      EXPECT_EQ(result.ok(), c.cause == FetchCause::kOk && c.status == 200);
    }
  }
}

}  // namespace
}  // namespace pelmora

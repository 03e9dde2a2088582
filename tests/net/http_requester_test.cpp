#include "net/http_requester.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "net/page_fetcher.h"
#include "server_fixture.h"
#include "support/file_address.h"
#include "support/running_server.h"
#include "support/temporary_folder.h"
#include "web_test_servers.h"

namespace pelmora {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::RawServer;
using testing::RunningServer;

constexpr char kRequestHeaders[] =
    "User-Agent: Mozilla/4.0 (compatible; Win32; WinHttp.WinHttpRequest.5)\r\n";
constexpr char kAccept[] =
    "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, "
    "application/x-shockwave-flash, application/vnd.ms-excel, application/vnd.ms-powerpoint, "
    "application/msword, */*\r\n";

TEST(HttpRequesterWire, SendsHeadersInOrder) {
  RawServer server;
  const std::string host = "127.0.0.1:" + std::to_string(server.port());
  const std::string address = "http://" + host + "/pic/a b.jpg";
  struct Case {
    std::string name;
    RequestOptions options;
    std::string expected;
  };
  std::vector<Case> cases;
  cases.push_back({"defaults",
                   {},
                   "GET /pic/a%20b.jpg HTTP/1.1\r\nHost: " + host + "\r\n" + kRequestHeaders +
                       "Referrer: " + address + "\r\n" + kAccept +
                       "Accept-Language: zh-cn\r\n"
                       "Content-Type: application/x-www-form-urlencoded\r\n\r\n"});
  {
    RequestOptions post;
    post.method = "POST";
    post.body = "k=v";
    post.cookies = "a=1; b=2";
    post.referrer = "http://elsewhere.example/";
    cases.push_back({"post with cookies and a referrer", post,
                     "POST /pic/a%20b.jpg HTTP/1.1\r\nHost: " + host + "\r\n" + kRequestHeaders +
                         "Referrer: http://elsewhere.example/\r\n" + kAccept +
                         "Accept-Language: zh-cn\r\n"
                         "Content-Type: application/x-www-form-urlencoded\r\n"
                         "Cookie: a=1; b=2\r\nContent-Length: 3\r\n\r\nk=v"});
  }
  {
    // Plain GETs keep their thread's handle between requests; none of the post's settings
    // may reach this one.
    RequestOptions referred;
    referred.referrer = "http://shop.example/item.htm";
    cases.push_back({"get with a referrer after the post", referred,
                     "GET /pic/a%20b.jpg HTTP/1.1\r\nHost: " + host + "\r\n" + kRequestHeaders +
                         "Referrer: http://shop.example/item.htm\r\n" + kAccept +
                         "Accept-Language: zh-cn\r\n"
                         "Content-Type: application/x-www-form-urlencoded\r\n\r\n"});
  }
  const HttpRequester requester(5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = server.Requests().size();
    EXPECT_EQ(requester.Request(address, c.options), "ok");
    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), before + 1);
    EXPECT_EQ(requests.back(), c.expected);
  }
}

class HttpRequesterTest : public testing::ServerFixture {
 protected:
  void SetUp() override {
    server_.Get("/old", [](const httplib::Request&, httplib::Response& response) {
      response.set_redirect("/new");
    });
    server_.Get("/new", [](const httplib::Request&, httplib::Response& response) {
      response.set_content("moved here", "text/plain");
    });
    server_.Get("/error", [](const httplib::Request&, httplib::Response& response) {
      response.status = 500;
      response.set_content("server trouble", "text/plain");
    });
    server_.Get("/cookie", [](const httplib::Request&, httplib::Response& response) {
      response.set_header("Set-Cookie", "b=2; Path=/cookie");
      response.set_header("Set-Cookie", "c=; Path=/cookie");
      response.set_content("cookie", "text/plain");
    });
    AddCookieLoginRoutes();
    AddHeldRoute("/stall");
    AddTrickleRoute("/trickle");
    Start();
  }
};

TEST_F(HttpRequesterTest, FollowsRedirectsAndIgnoresTheStatus) {
  const HttpRequester requester(5);
  EXPECT_EQ(requester.Request(Address("/old")), "moved here");
  EXPECT_EQ(requester.Request(Address("/error")), "server trouble");
}

TEST_F(HttpRequesterTest, AppendsCollectedCookies) {
  const HttpRequester requester(5);
  std::string cookies = "a=1";
  EXPECT_EQ(requester.Request(Address("/cookie"), {}, {}, &cookies), "cookie");
  EXPECT_EQ(cookies, "a=1; b=2");

  std::string fresh;
  EXPECT_EQ(requester.Request(Address("/cookie"), {}, {}, &fresh), "cookie");
  EXPECT_EQ(fresh, "b=2");

  std::string untouched = "a=1";
  const std::string refused = "http://127.0.0.1:" + std::to_string(testing::UnusedPort()) + "/";
  EXPECT_EQ(requester.Request(refused, {}, {}, &untouched), "");
  EXPECT_EQ(untouched, "a=1");
}

TEST_F(HttpRequesterTest, KeepsCookiesInTheStoreThePageFetcherUses) {
  const HttpRequester requester(5);
  EXPECT_EQ(requester.Request(Address("/shared/login")), "shared=in");
  EXPECT_EQ(requester.Request(Address("/shared/check")), "shared=in");
  EXPECT_EQ(PageFetcher(5).Fetch(Address("/shared/check")), "shared=in");

  // Given cookies go alone, and what the answer sets is not kept.
  RequestOptions given;
  given.cookies = "given=1";
  EXPECT_EQ(requester.Request(Address("/shared/check"), given), "given=1");
  EXPECT_EQ(requester.Request(Address("/apart/login"), given), "given=1");
  EXPECT_EQ(requester.Request(Address("/apart/check")), "");
}

TEST_F(HttpRequesterTest, TheTimeOutBoundsTheWholeRequest) {
  const HttpRequester requester(1);
  const auto started = Clock::now();
  EXPECT_EQ(requester.Request(Address("/stall")), "");
  const auto elapsed = Clock::now() - started;
  EXPECT_GE(elapsed, 900ms);
  EXPECT_LT(elapsed, 2500ms);
  // An answer that keeps coming, a byte at a time, ends at the time-out all the same.
  const FetchResult trickled = requester.Get(Address("/trickle"));
  EXPECT_EQ(trickled.cause, FetchCause::kTimedOut);
  EXPECT_EQ(trickled.body, "");
  EXPECT_EQ(HttpRequester(3).Request(Address("/trickle")), "zzzzz");
}

TEST_F(HttpRequesterTest, StopEndsATransferInFlight) {
  const HttpRequester requester(30);
  std::stop_source stop;
  std::atomic<Clock::rep> stopped_at{0};
  std::jthread stopper([&] {
    std::this_thread::sleep_for(300ms);
    stopped_at = Clock::now().time_since_epoch().count();
    stop.request_stop();
  });
  EXPECT_EQ(requester.Request(Address("/stall"), stop.get_token()), "");
  const auto returned_at = Clock::now();
  stopper.join();
  EXPECT_LT(returned_at - Clock::time_point{Clock::duration{stopped_at.load()}}, 100ms);
}

TEST_F(HttpRequesterTest, ManyThreadsRequestAtOnce) {
  const HttpRequester requester(10);
  std::atomic<int> answered{0};
  {
    std::vector<std::jthread> threads;
    for (int t = 0; t < 16; ++t) {
      threads.emplace_back([&] {
        for (int i = 0; i < 5; ++i) {
          std::string cookies;
          if (requester.Request(Address("/cookie"), {}, {}, &cookies) == "cookie" &&
              cookies == "b=2") {
            ++answered;
          }
        }
      });
    }
  }
  EXPECT_EQ(answered.load(), 80);
}

TEST(HttpRequesterFile, ReadsLocalFiles) {
  const testing::TemporaryFolder temporary;
  const std::filesystem::path folder = temporary / "pelmora 凭据";
  const std::filesystem::path file = folder / "list.txt";
  testing::WriteFile(file, "key1|secret1\r\n");
  const HttpRequester requester(5);
  EXPECT_EQ(requester.Request(testing::FileAddress(file)), "key1|secret1\r\n");
  EXPECT_EQ(requester.Request(testing::FileAddress(folder / "absent.txt")), "");
}

}  // namespace
}  // namespace pelmora

#include "net/page_fetcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "server_fixture.h"
#include "support/running_server.h"
#include "web_test_servers.h"

namespace pelmora {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::RawServer;
using testing::RunningServer;

constexpr char kAccept[] =
    "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, "
    "application/x-shockwave-flash, application/vnd.ms-excel, application/vnd.ms-powerpoint, "
    "application/msword, */*\r\n";
constexpr char kAgent[] = "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)\r\n";

TEST(SplitAddress, CutsHostPortAndPath) {
  struct Case {
    std::string address;
    bool secure;
    std::string host;
    int port;
    std::string path;
  };
  const Case cases[] = {
      {"http://Shop.Example.COM:8080/search.htm?pageNum=2&x=y", false, "shop.example.com", 8080,
       "/search.htm?pageNum=2&x=y"},
      {"shop.example.com/item.htm?id=1", false, "shop.example.com", 80, "/item.htm?id=1"},
      {"http://shop.example.com", false, "shop.example.com", 80, "/"},
      {"127.0.0.1:81", false, "127.0.0.1", 81, "/"},
      {"https://Secure.Example.com/a?b=1", true, "secure.example.com", 443, "/a?b=1"},
      {"HTTPS://secure.example.com:8443", true, "secure.example.com", 8443, "/"},
      {"see http://a.example.com/p", false, "a.example.com", 80, "/p"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    const FetchTarget target = SplitAddress(c.address);
    EXPECT_EQ(target.secure, c.secure);
    EXPECT_EQ(target.host, c.host);
    EXPECT_EQ(target.port, c.port);
    EXPECT_EQ(target.path, c.path);
  }
}

// The exact request bytes for each way of calling Fetch, read by a raw socket server.
TEST(PageFetcherWire, SendsHeadersInOrder) {
  RawServer server;
  const std::string port = std::to_string(server.port());
  const std::string host = "127.0.0.1:" + port;
  struct Case {
    std::string name;
    FetchRequest request;
    std::string expected;
  };
  std::vector<Case> cases;
  {
    FetchRequest get;
    get.address = "http://LOCALHOST:" + port + "/Search.htm?pageNum=2&q=a";
    cases.push_back({"get with upper-case host, port and query", get,
                     "GET /Search.htm?pageNum=2&q=a HTTP/1.1\r\nHost: localhost:" + port + "\r\n" +
                         kAgent + kAccept + "Referer: " + get.address +
                         "\r\nAccept-Language: zh-cn\r\n\r\n"});
  }
  {
    FetchRequest bare;
    bare.address = host;
    cases.push_back({"no prefix and no path", bare,
                     "GET / HTTP/1.1\r\nHost: " + host + "\r\n" + kAgent + kAccept +
                         "Referer: " + host + "\r\nAccept-Language: zh-cn\r\n\r\n"});
  }
  {
    FetchRequest post;
    post.address = "http://" + host + "/form";
    post.method = "post";
    post.body = "a=1&b=2";
    post.cookies = "sid=7";
    cases.push_back({"post in lower case with a cookie", post,
                     "POST /form HTTP/1.1\r\nHost: " + host + "\r\n" + kAgent +
                         "Cookie: sid=7\r\n" + kAccept + "Referer: " + post.address +
                         "\r\nAccept-Language: zh-cn\r\n"
                         "Content-Type: application/x-www-form-urlencoded\r\n"
                         "Content-Length: 7\r\n\r\na=1&b=2"});
  }
  {
    FetchRequest empty_post;
    empty_post.address = "http://" + host + "/form";
    empty_post.method = "POST";
    cases.push_back({"post with an empty body", empty_post,
                     "POST /form HTTP/1.1\r\nHost: " + host + "\r\n" + kAgent + kAccept +
                         "Referer: " + empty_post.address + "\r\nAccept-Language: zh-cn\r\n\r\n"});
  }
  {
    FetchRequest typed;
    typed.address = "http://" + host + "/form";
    typed.method = "POST";
    typed.body = "{}";
    typed.extra_headers = "content-type: application/json\r\naccept: text/xml\r\n";
    cases.push_back(
        {"caller's lower-case content-type and accept lines", typed,
         "POST /form HTTP/1.1\r\nHost: " + host + "\r\n" + kAgent +
             "content-type: application/json\r\naccept: text/xml\r\nReferer: " + typed.address +
             "\r\nAccept-Language: zh-cn\r\nContent-Length: 2\r\n\r\n{}"});
  }
  {
    FetchRequest spaced;
    spaced.address = "http://" + host + "/a b/\xE4\xB8\xAD?t=2014-10-10 09:05:07&s=x\ty";
    cases.push_back({"bytes that cannot stand in a request target", spaced,
                     "GET /a%20b/%E4%B8%AD?t=2014-10-10%2009:05:07&s=x%09y HTTP/1.1\r\nHost: " +
                         host + "\r\n" + kAgent + kAccept + "Referer: " + spaced.address +
                         "\r\nAccept-Language: zh-cn\r\n\r\n"});
  }

  const PageFetcher fetcher(5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = server.Requests().size();
    EXPECT_EQ(fetcher.Fetch(c.request), "ok");
    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), before + 1);
    EXPECT_EQ(requests.back(), c.expected);
  }
}

TEST(PageFetcherWire, OtherMethodsSendNothing) {
  RawServer server;
  const PageFetcher fetcher(5);
  for (const char* method : {"PUT", "DELETE", "HEAD", "GETX"}) {
    SCOPED_TRACE(method);
    FetchRequest request;
    request.address = "http://127.0.0.1:" + std::to_string(server.port()) + "/";
    request.method = method;
    EXPECT_EQ(fetcher.Fetch(request), "");
  }
  EXPECT_TRUE(server.Requests().empty());
}

class PageFetcherTest : public testing::ServerFixture {
 protected:
  void SetUp() override {
    server_.Get("/old", [](const httplib::Request&, httplib::Response& response) {
      response.set_redirect("/new");
    });
    server_.Get("/new", [](const httplib::Request&, httplib::Response& response) {
      response.set_content("moved here", "text/plain");
    });
    server_.Post("/form", [](const httplib::Request&, httplib::Response& response) {
      response.status = 303;
      response.set_header("Location", "/new");
    });
    server_.Get("/missing", [](const httplib::Request&, httplib::Response& response) {
      response.status = 404;
      response.set_content("no such page", "text/html");
    });
    AddCookieLoginRoutes();
    AddHeldRoute("/slow");
    AddTrickleRoute("/trickle");
    server_.Get("/big", [](const httplib::Request&, httplib::Response& response) {
      response.set_content(std::string(100 * 1024, 'y'), "application/octet-stream");
    });
    Start();
  }
};

TEST_F(PageFetcherTest, FollowsRedirectsAndIgnoresTheStatus) {
  const PageFetcher fetcher(5);
  EXPECT_EQ(fetcher.Fetch(Address("/old")), "moved here");
  EXPECT_EQ(fetcher.Fetch(Address("/missing")), "no such page");
  // The redirected GET must not announce the POST's body length.
  EXPECT_EQ(fetcher.Post(Address("/form"), "a=1&b=2"), "moved here");
}

TEST_F(PageFetcherTest, CookiesAreKeptAcrossRedirectsAndLaterRequests) {
  const PageFetcher fetcher(5);
  EXPECT_EQ(fetcher.Fetch(Address("/kept/login")), "kept=in");
  EXPECT_EQ(fetcher.Fetch(Address("/kept/check")), "kept=in");
  // The store is one for the process, not one per thread.
  std::string elsewhere;
  std::jthread([&] { elsewhere = fetcher.Fetch(Address("/kept/check")); }).join();
  EXPECT_EQ(elsewhere, "kept=in");
  // A stored cookie goes with cookies the caller gives when they are to be stored.
  FetchRequest given;
  given.address = Address("/kept/check");
  given.cookies = "given=1";
  given.store_cookies = true;
  EXPECT_EQ(fetcher.Fetch(given), "kept=in; given=1");
}

TEST_F(PageFetcherTest, GivenCookiesNotToBeStoredStandAlone) {
  const PageFetcher fetcher(5);
  FetchRequest request;
  request.address = Address("/alone/login");
  request.cookies = "given=1";
  EXPECT_EQ(fetcher.Fetch(request), "given=1") << "the redirect carried the new cookie";
  // Nothing of that call was kept: neither the cookie the answer set nor the given one.
  EXPECT_EQ(fetcher.Fetch(Address("/alone/check")), "");

  EXPECT_EQ(fetcher.Fetch(Address("/alone/login")), "alone=in");
  request.address = Address("/alone/check");
  EXPECT_EQ(fetcher.Fetch(request), "given=1") << "the store was read";
}

TEST_F(PageFetcherTest, SlowServerGivesNothingAtTheTimeOut) {
  const PageFetcher fetcher(1);
  const auto started = Clock::now();
  EXPECT_EQ(fetcher.Fetch(Address("/slow")), "");
  const auto elapsed = Clock::now() - started;
  EXPECT_GE(elapsed, 900ms);
  EXPECT_LT(elapsed, 2500ms);

  FetchRequest request;
  request.address = Address("/slow");
  request.timeout_seconds = 1;
  EXPECT_EQ(PageFetcher(60).Fetch(request), "");
  EXPECT_LT(Clock::now() - started, 5s);

  // An answer that keeps coming, a byte at a time, ends at the time-out all the same.
  EXPECT_EQ(fetcher.Get(Address("/trickle")).cause, FetchCause::kTimedOut);
}

TEST_F(PageFetcherTest, StopEndsATransferInFlight) {
  const PageFetcher fetcher(30);
  std::stop_source stop;
  std::atomic<Clock::rep> stopped_at{0};
  std::atomic<int> waits{0};
  std::jthread stopper([&] {
    std::this_thread::sleep_for(300ms);
    stopped_at = Clock::now().time_since_epoch().count();
    stop.request_stop();
  });
  FetchRequest request;
  request.address = Address("/slow");
  request.on_wait = [&waits] { ++waits; };
  EXPECT_EQ(fetcher.Fetch(request, stop.get_token()), "");
  const auto returned_at = Clock::now();
  stopper.join();
  const Clock::time_point stop_time{Clock::duration{stopped_at.load()}};
  EXPECT_LT(returned_at - stop_time, 100ms);
  EXPECT_GT(waits.load(), 0);
}

TEST_F(PageFetcherTest, FetchStartedWhileWaitingForAnotherGetsItsOwnAnswer) {
  const PageFetcher fetcher(30);
  std::string inner;
  FetchRequest outer;
  outer.address = Address("/slow");
  outer.on_wait = [&] {
    if (!inner.empty()) return;
    inner = fetcher.Fetch(Address("/new"));
    released_ = true;
  };
  EXPECT_EQ(fetcher.Fetch(outer), "late");
  EXPECT_EQ(inner, "moved here") << "the waiting request's handle was lent to the new one";
}

TEST_F(PageFetcherTest, ManyThreadsFetchAtOnce) {
  const PageFetcher fetcher(30);
  std::atomic<int> whole{0};
  {
    std::vector<std::jthread> threads;
    for (int t = 0; t < 16; ++t) {
      threads.emplace_back([&] {
        for (int i = 0; i < 5; ++i) {
          if (fetcher.Fetch(Address("/big")).size() == 100u * 1024u) ++whole;
        }
      });
    }
  }
  EXPECT_EQ(whole.load(), 80);
}

}  // namespace
}  // namespace pelmora

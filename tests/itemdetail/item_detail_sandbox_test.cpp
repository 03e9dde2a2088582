#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "itemdetail/credential_list.h"
#include "itemdetail/item_detail_client.h"
#include "model/memory_activity_log.h"
#include "model/service_settings.h"
#include "net/http_requester.h"
#include "net/page_fetcher.h"
#include "sandbox/sandbox.h"
#include "support/temporary_folder.h"
#include "text/md5_text.h"
#include "text/text_cuts.h"
#include "text/xml_document.h"

namespace pelmora {
namespace {

constexpr int kWorker = 3;
constexpr int kFirstPosition = 11;  // list position of a case's first item

class ItemDetailSandboxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sandbox_.Start());
    ASSERT_TRUE(sandbox_.WriteRunDirectory(run_dir_.path()));
    services_ = ServiceSettings::Load(run_dir_.path());
  }

  CredentialPair PairEndingIn(std::string_view ending) const {
    for (const SandboxKey& key : sandbox_.Keys()) {
      if (key.app_key.ends_with(ending)) return {key.app_key, key.app_secret};
    }
    ADD_FAILURE() << "no sandbox key ends in " << ending;
    return {};
  }

  std::string ItemId(std::size_t index) const {
    return sandbox_.GetCatalogue().Shops()[0].items.at(index).item_id;
  }

  // The 1-based pair of `pairs` that each item-detail request since the last ClearRequests used.
  std::vector<int> PairsUsed(const CredentialList& pairs) const {
    std::vector<int> used;
    for (const RecordedRequest& request : sandbox_.Requests()) {
      const bool gateway = request.route == "gateway";
      if (!gateway && request.route != "service_a" && request.route != "service_b") continue;
      const std::string id = TextBetween(request.body, "_id=", "&");
      const std::string_view service_ending = request.route == "service_a" ? "99" : "88";
      int found = 0;
      for (std::size_t i = 0; i < pairs.size() && found == 0; ++i) {
        const CredentialPair& pair = pairs[i];
        const bool matches =
            gateway ? TextBetween(request.target, "app_key=", "&") == pair.app_key
                    : pair.app_key.ends_with(service_ending) &&
                          request.body == "_id=" + id + "&m=" + Md5Text(id + pair.app_secret);
        if (matches) found = static_cast<int>(i) + 1;
      }
      used.push_back(found);
    }
    return used;
  }

  std::size_t ItemRequestCount() const {
    return sandbox_.RequestCount("gateway") + sandbox_.RequestCount("service_a") +
           sandbox_.RequestCount("service_b");
  }

  Sandbox sandbox_;
  testing::TemporaryFolder run_dir_;
  ServiceSettings services_;
  PageFetcher fetcher_{10};
  MemoryActivityLog log_;
};

TEST_F(ItemDetailSandboxTest, GatewayAcceptsTheSignedAddress) {
  const CredentialPair pair = PairEndingIn("19");
  const ItemDetailClient client({pair}, services_, fetcher_, log_);
  XmlDocument document;
  ASSERT_TRUE(document.Load(client.RequestItemDetail(ItemId(0), pair)));
  EXPECT_EQ(document.GetText("@1/msg"), "");
  EXPECT_EQ(document.GetText("@1/item/num_iid"), ItemId(0));

  const std::vector<RecordedRequest> requests = sandbox_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].route, "gateway");
  EXPECT_EQ(requests[0].method, "GET");
  // The unencoded spaces of "fields" and the timestamp travel percent-encoded.
  EXPECT_NE(requests[0].target.find("wireless_desc%20&format=xml"), std::string::npos);
  EXPECT_EQ(requests[0].target.find(' '), std::string::npos);
  EXPECT_EQ(requests[0].target.find(pair.app_secret), std::string::npos);
}

struct RouteCase {
  const char* ending;
  const char* route;
  friend void PrintTo(const RouteCase& c, std::ostream* out) { *out << c.ending; }
};

class RouteTest : public ItemDetailSandboxTest, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(RouteTest, LastTwoCharactersPickTheRoute) {
  const CredentialPair pair = PairEndingIn(GetParam().ending);
  const ItemDetailClient client({pair}, services_, fetcher_, log_);
  XmlDocument document;
  ASSERT_TRUE(document.Load(client.RequestItemDetail(ItemId(1), pair)));
  EXPECT_EQ(document.GetText("@1/msg"), "");
  EXPECT_EQ(document.GetText("@1/item/num_iid"), ItemId(1));

  const std::vector<RecordedRequest> requests = sandbox_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].route, GetParam().route);
  EXPECT_EQ(sandbox_.RequestCount("gateway"), GetParam().route == std::string("gateway") ? 1u : 0u);
  if (requests[0].route != std::string("gateway")) {
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, "_id=" + ItemId(1) + "&m=" + Md5Text(ItemId(1) + pair.app_secret));
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, RouteTest,
                         ::testing::Values(RouteCase{"99", "service_a"},
                                           RouteCase{"88", "service_b"}, RouteCase{"19", "gateway"},
                                           RouteCase{"98", "gateway"}),
                         [](const auto& info) { return std::string(info.param.ending); });

TEST_F(ItemDetailSandboxTest, ServiceWithoutAddressIsNotAsked) {
  services_.service_a_base.clear();
  const CredentialPair pair = PairEndingIn("99");
  const ItemDetailClient client({pair}, services_, fetcher_, log_);
  EXPECT_EQ(client.RequestItemDetail(ItemId(0), pair), "");
  EXPECT_EQ(ItemRequestCount(), 0u);
}

struct RotationCase {
  const char* name;
  std::vector<std::string> endings;  // the credential list, by key ending
  std::set<std::size_t> failing;     // indexes into `endings` whose requests get error answers
  std::vector<std::vector<int>> pairs_per_item;
  std::vector<std::pair<int, char>> lines;  // (1-based item, 'R'etry or 'G'ive up), in order
  int cursor_after;
  friend void PrintTo(const RotationCase& c, std::ostream* out) { *out << c.name; }
};

class RotationTest : public ItemDetailSandboxTest,
                     public ::testing::WithParamInterface<RotationCase> {};

TEST_P(RotationTest, RepeatsErrorAnswersWithTheFollowingPairs) {
  const RotationCase& test = GetParam();
  CredentialList pairs;
  SandboxFaults faults;
  for (std::size_t i = 0; i < test.endings.size(); ++i) {
    pairs.push_back(PairEndingIn(test.endings[i]));
    if (test.failing.count(i) > 0) faults.failing_keys.insert(pairs.back().app_key);
  }
  sandbox_.SetFaults(faults);
  const ItemDetailClient client(pairs, services_, fetcher_, log_);

  int cursor = 0;
  for (std::size_t item = 0; item < test.pairs_per_item.size(); ++item) {
    SCOPED_TRACE("item " + std::to_string(item + 1));
    sandbox_.ClearRequests();
    XmlDocument document;
    client.FetchWithRotation(ItemId(item), kFirstPosition + int(item), kWorker, document, cursor);
    EXPECT_EQ(PairsUsed(pairs), test.pairs_per_item[item]);
    // The last answer stays loaded, error or not.
    const bool last_failed = test.failing.count(std::size_t(test.pairs_per_item[item].back() - 1));
    EXPECT_EQ(document.GetText("@1/msg").empty(), !last_failed);
    if (!last_failed) {
      EXPECT_EQ(document.GetText("@1/item/num_iid"), ItemId(item));
    }
  }
  EXPECT_EQ(cursor, test.cursor_after);

  std::vector<std::string> expected;
  for (const auto& [item, kind] : test.lines) {
    expected.push_back(
        "线程：3  第" + std::to_string(kFirstPosition + item - 1) +
        (kind == 'R' ? "个宝贝下载失败！正在重试！\r\n"
                     : "个宝贝下载失败！####################请联系工具开始页下方的在线客服！\r\n"));
  }
  const std::vector<std::string> lines = log_.Lines();
  ASSERT_EQ(lines.size(), expected.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_TRUE(lines[i].ends_with(expected[i])) << lines[i];
    const std::string stamp = lines[i].substr(0, lines[i].size() - expected[i].size());
    EXPECT_NE(stamp.find("年"), std::string::npos) << lines[i];
    for (const CredentialPair& pair : pairs) {
      EXPECT_EQ(lines[i].find(pair.app_secret), std::string::npos);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RotationTest,
    ::testing::Values(
        RotationCase{"OnePairGood", {"19"}, {}, {{1}, {1}}, {}, 1},
        RotationCase{"OnePairAllErrors",
                     {"19"},
                     {0},
                     {{1, 1}, {1, 1}},
                     {{1, 'R'}, {1, 'G'}, {2, 'R'}, {2, 'G'}},
                     0},
        RotationCase{"ThreePairsGood", {"19", "99", "88"}, {}, {{1}, {2}, {3}, {1}}, {}, 1},
        RotationCase{
            "ThreePairsAllErrors",
            {"19", "99", "88"},
            {0, 1, 2},
            {{1, 2, 3, 1}, {1, 2, 3, 1}},
            {{1, 'R'}, {1, 'R'}, {1, 'R'}, {1, 'G'}, {2, 'R'}, {2, 'R'}, {2, 'R'}, {2, 'G'}},
            0},
        RotationCase{"MiddlePairFails",
                     {"19", "99", "88"},
                     {1},
                     {{1}, {2, 3}, {1}, {2, 3}},
                     {{2, 'R'}, {4, 'R'}},
                     3},
        RotationCase{"LastPairFailsWrapsToFirst",
                     {"98", "88", "99"},
                     {2},
                     {{1}, {2}, {3, 1}, {2}},
                     {{3, 'R'}},
                     2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ItemDetailSandboxTest, EmptyAnswerIsNotRepeated) {
  const CredentialList pairs = {PairEndingIn("19"), PairEndingIn("99"), PairEndingIn("88")};
  SandboxFaults faults;
  faults.empty_answers = true;
  sandbox_.SetFaults(faults);
  const ItemDetailClient client(pairs, services_, fetcher_, log_);
  int cursor = 0;
  XmlDocument document;
  client.FetchWithRotation(ItemId(0), 1, 1, document, cursor);
  EXPECT_EQ(PairsUsed(pairs), std::vector<int>{1});
  EXPECT_TRUE(document.empty());
  client.FetchWithRotation(ItemId(1), 2, 1, document, cursor);
  EXPECT_EQ(PairsUsed(pairs), (std::vector<int>{1, 2}));
  EXPECT_EQ(cursor, 2);
  EXPECT_TRUE(log_.Lines().empty());
}

// A request that did not get through is sent again with the same pair, three times in all, and
// is never rotated: only an error answer moves to the next pair.
TEST_F(ItemDetailSandboxTest, TransportFailuresAndServerErrorsAreSentAgainWithTheSamePair) {
  const struct {
    std::string name;
    int failures;
    int status;  // 0: cut off
    std::size_t requests;
    bool answered;
  } cases[] = {
      {"cut off twice", 2, 0, 3, true},      {"500 twice", 2, 500, 3, true},
      {"503 once", 1, 503, 2, true},         {"cut off three times", 3, 0, 3, false},
      {"502 three times", 3, 502, 3, false}, {"404 is final", 1, 404, 1, false},
  };
  for (const std::string_view ending : {"19", "99", "88"}) {
    const CredentialList pairs = {PairEndingIn(ending), PairEndingIn("98")};
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(ending) + ": " + c.name);
      SandboxFaults faults;
      faults.first_failures = c.failures;
      faults.first_failure_status = c.status;
      sandbox_.SetFaults(faults);
      sandbox_.ClearRequests();
      MemoryActivityLog log;
      const ItemDetailClient client(pairs, services_, fetcher_, log);
      int cursor = 0;
      XmlDocument document;
      client.FetchWithRotation(ItemId(0), 1, 1, document, cursor);
      EXPECT_EQ(PairsUsed(pairs), std::vector<int>(c.requests, 1));
      EXPECT_EQ(document.GetText("@1/item/num_iid"), c.answered ? ItemId(0) : "");
      EXPECT_EQ(cursor, 1);
      EXPECT_TRUE(log.Lines().empty());
    }
  }
}

TEST_F(ItemDetailSandboxTest, TimeOutIsSentAgainButNotRotated) {
  const CredentialList pairs = {PairEndingIn("99"), PairEndingIn("19")};
  SandboxFaults faults;
  faults.hang_share = 1;
  faults.hang_ms = 2500;
  sandbox_.SetFaults(faults);
  const PageFetcher impatient(1);
  const ItemDetailClient client(pairs, services_, impatient, log_);
  int cursor = 0;
  XmlDocument document;
  client.FetchWithRotation(ItemId(0), 1, 1, document, cursor);
  EXPECT_EQ(PairsUsed(pairs), (std::vector<int>{1, 1, 1}));
  EXPECT_TRUE(document.empty());
  EXPECT_EQ(cursor, 1);
  EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(ItemDetailSandboxTest, ClosedPortIsSentAgainButNotRotated) {
  Sandbox gone;
  ASSERT_TRUE(gone.Start());
  services_.gateway_base = gone.MainBase();
  gone.Stop();
  const CredentialList pairs = {PairEndingIn("19"), PairEndingIn("98")};
  const ItemDetailClient client(pairs, services_, fetcher_, log_);
  int cursor = 0;
  XmlDocument document;
  client.FetchWithRotation(ItemId(0), 1, 1, document, cursor);
  EXPECT_TRUE(document.empty());
  EXPECT_EQ(cursor, 1);
  EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(ItemDetailSandboxTest, StopEndsTheRepeats) {
  const CredentialList pairs = {PairEndingIn("19")};
  SandboxFaults faults;
  faults.hang_share = 1;
  faults.hang_ms = 5000;
  sandbox_.SetFaults(faults);
  const ItemDetailClient client(pairs, services_, fetcher_, log_);
  std::stop_source stop;
  std::atomic<bool> returned = false;
  std::chrono::steady_clock::time_point stopped;
  std::jthread stopper([&] {
    // Stopped once the request hangs in the sandbox.
    while (ItemRequestCount() == 0 && !returned) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    stopped = std::chrono::steady_clock::now();
    stop.request_stop();
  });
  EXPECT_EQ(client.RequestItemDetail(ItemId(0), pairs[0], stop.get_token()), "");
  returned = true;
  const auto ended = std::chrono::steady_clock::now();
  stopper.join();
  EXPECT_LT(ended - stopped, std::chrono::milliseconds(500));
  EXPECT_EQ(ItemRequestCount(), 1u);
}

TEST_F(ItemDetailSandboxTest, NoPairsRequestsNothing) {
  const ItemDetailClient client({}, services_, fetcher_, log_);
  int cursor = 0;
  XmlDocument document;
  ASSERT_TRUE(document.Load("<a><msg>old</msg></a>"));
  client.FetchWithRotation(ItemId(0), 1, 1, document, cursor);
  EXPECT_TRUE(document.empty());
  EXPECT_EQ(cursor, 0);
  EXPECT_EQ(ItemRequestCount(), 0u);
}

TEST_F(ItemDetailSandboxTest, CursorOutsideTheListStartsAtTheFirstPair) {
  const CredentialList pairs = {PairEndingIn("19"), PairEndingIn("99")};
  const ItemDetailClient client(pairs, services_, fetcher_, log_);
  for (int stale : {7, -3}) {
    sandbox_.ClearRequests();
    int cursor = stale;
    XmlDocument document;
    client.FetchWithRotation(ItemId(0), 1, 1, document, cursor);
    EXPECT_EQ(PairsUsed(pairs), std::vector<int>{1});
    EXPECT_EQ(cursor, 1);
  }
}

TEST_F(ItemDetailSandboxTest, FiveWorkersRotateIndependently) {
  const CredentialList pairs = {PairEndingIn("19"), PairEndingIn("99"), PairEndingIn("88")};
  SandboxFaults faults;
  faults.failing_keys.insert(pairs[1].app_key);
  sandbox_.SetFaults(faults);
  const ItemDetailClient client(pairs, services_, fetcher_, log_);
  constexpr int kWorkers = 5;
  constexpr int kItemsEach = 3;
  std::vector<int> cursors(kWorkers, 0);
  std::vector<std::vector<std::string>> numbers(kWorkers);
  {
    std::vector<std::jthread> workers;
    for (int w = 0; w < kWorkers; ++w) {
      workers.emplace_back([&, w] {
        XmlDocument document;
        for (int i = 0; i < kItemsEach; ++i) {
          const int position = w * kItemsEach + i + 1;
          client.FetchWithRotation(ItemId(std::size_t(position)), position, w + 1, document,
                                   cursors[std::size_t(w)]);
          numbers[std::size_t(w)].push_back(document.GetText("@1/item/num_iid"));
        }
      });
    }
  }
  for (int w = 0; w < kWorkers; ++w) {
    // Items 1, 2 (retried on pair 3), 3 on pair 1: every worker ends on pair 1.
    EXPECT_EQ(cursors[std::size_t(w)], 1);
    for (int i = 0; i < kItemsEach; ++i) {
      EXPECT_EQ(numbers[std::size_t(w)][std::size_t(i)],
                ItemId(std::size_t(w * kItemsEach + i + 1)));
    }
  }
  const std::vector<std::string> lines = log_.Lines();
  ASSERT_EQ(lines.size(), std::size_t(kWorkers));
  std::set<std::string> endings;
  for (const std::string& line : lines) endings.insert(line.substr(line.find("线程：")));
  for (int w = 0; w < kWorkers; ++w) {
    EXPECT_EQ(endings.count("线程：" + std::to_string(w + 1) + "  第" +
                            std::to_string(w * kItemsEach + 2) + "个宝贝下载失败！正在重试！\r\n"),
              1u);
  }
}

TEST_F(ItemDetailSandboxTest, LoadsTheProvisionedList) {
  const HttpRequester requester(5);
  CredentialList expected;
  for (const SandboxKey& key : sandbox_.Keys()) expected.push_back({key.app_key, key.app_secret});
  EXPECT_EQ(LoadCredentials(requester, services_.provisioning_address), expected);
  EXPECT_EQ(sandbox_.RequestCount("provisioning"), 1u);

  SandboxFaults faults;
  faults.empty_answers = true;
  sandbox_.SetFaults(faults);
  EXPECT_TRUE(LoadCredentials(requester, services_.provisioning_address).empty());
}

TEST_F(ItemDetailSandboxTest, CredentialListIsAskedForUpToThreeTimes) {
  const HttpRequester requester(5);
  CredentialList expected;
  for (const SandboxKey& key : sandbox_.Keys()) expected.push_back({key.app_key, key.app_secret});
  const auto failing = [](int failures, int status) {
    SandboxFaults faults;
    faults.first_failures = failures;
    faults.first_failure_status = status;
    return faults;
  };
  SandboxFaults empty;
  empty.empty_answers = true;
  const struct {
    std::string name;
    SandboxFaults faults;
    std::size_t requests;
    bool loaded;
  } cases[] = {
      {"cut off twice", failing(2, 0), 3, true},
      {"500 twice", failing(2, 500), 3, true},
      {"cut off three times", failing(3, 0), 3, false},
      {"empty three times", empty, 3, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sandbox_.SetFaults(c.faults);
    sandbox_.ClearRequests();
    const CredentialList list = LoadCredentials(requester, services_.provisioning_address, {},
                                                std::chrono::milliseconds(20));
    EXPECT_EQ(list, c.loaded ? expected : CredentialList{});
    EXPECT_EQ(sandbox_.RequestCount("provisioning"), c.requests);
  }
}

TEST_F(ItemDetailSandboxTest, ADrippingCredentialListEndsAtTheTimeOutOfEachTry) {
  SandboxFaults faults;
  faults.drip_share = 1;
  faults.drip_ms = 300;
  faults.drip_routes = {"provisioning"};
  sandbox_.SetFaults(faults);
  EXPECT_TRUE(LoadCredentials(HttpRequester(1), services_.provisioning_address, {},
                              std::chrono::milliseconds(20))
                  .empty());
  EXPECT_EQ(sandbox_.RequestCount("provisioning"), 3u);
}

TEST_F(ItemDetailSandboxTest, CredentialTriesAreAboutASecondApart) {
  SandboxFaults faults;
  faults.first_failures = 2;
  sandbox_.SetFaults(faults);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(LoadCredentials(HttpRequester(5), services_.provisioning_address).size(),
            sandbox_.Keys().size());
  const auto elapsed = std::chrono::steady_clock::now() - started;
  EXPECT_GE(elapsed, std::chrono::milliseconds(1900));
  EXPECT_LT(elapsed, std::chrono::seconds(6));
}

// A stop ends the load at once, in the request and in the pause after a failed try.
TEST_F(ItemDetailSandboxTest, StopEndsTheCredentialLoadAtOnce) {
  SandboxFaults hanging;
  hanging.hang_share = 1;
  hanging.hang_ms = 5000;
  SandboxFaults failing;
  failing.first_failures = 3;
  // The hanging case last: its request reaches the sandbox's record only when its hang ends.
  for (const SandboxFaults& faults : {failing, hanging}) {
    sandbox_.SetFaults(faults);
    sandbox_.ClearRequests();
    std::stop_source stop;
    std::atomic<bool> returned = false;
    std::chrono::steady_clock::time_point stopped;
    std::jthread stopper([&] {
      // Stopped once the first try has reached the sandbox: hanging there, or in the pause.
      while (sandbox_.RequestCount("provisioning") == 0 && !returned) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      stopped = std::chrono::steady_clock::now();
      stop.request_stop();
    });
    const CredentialList list =
        LoadCredentials(HttpRequester(15), services_.provisioning_address, stop.get_token());
    returned = true;
    const auto ended = std::chrono::steady_clock::now();
    stopper.join();
    EXPECT_TRUE(list.empty());
    EXPECT_LT(ended - stopped, std::chrono::milliseconds(500));
    EXPECT_EQ(sandbox_.RequestCount("provisioning"), 1u);
    if (faults.first_failures > 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // past the retry pause
      EXPECT_EQ(sandbox_.RequestCount("provisioning"), 1u) << "no try after the stop";
    }
  }
}

}  // namespace
}  // namespace pelmora

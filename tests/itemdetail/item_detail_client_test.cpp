#include "itemdetail/item_detail_client.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "base/digest.h"
#include "model/memory_activity_log.h"
#include "sandbox/sandbox.h"
#include "support/md5_reference.h"
#include "support/temporary_folder.h"
#include "support/test_clock.h"
#include "text/text_cuts.h"

namespace pelmora {
namespace {

// Written out here rather than taken from the product, so a changed byte is caught.
constexpr std::string_view kFields =
    "prop_img.url,prop_img.properties,item_img.url,desc,title,cid,price,num,post_fee,input_str,"
    "input_pids,seller_cids,props,input_pids,input_str,property_alias,sku,outer_id,approve_status,"
    "has_discount,has_invoice,has_warranty,has_showcase,valid_thru,list_time,modified,delist_time,"
    "postage_id,location,freight_payer,post_fee,express_fee,ems_fee,has_warranty,item_weight,"
    "item_size,features,food_security,wireless_desc ";

const CredentialPair kGatewayPair{"21034519", "0123456789abcdef0123456789abcdef"};

std::vector<std::pair<std::string, std::string>> QueryPairs(const std::string& address) {
  std::vector<std::pair<std::string, std::string>> pairs;
  std::string query = TextAfterLast(address, "?");
  std::size_t at = 0;
  while (at <= query.size()) {
    std::size_t end = query.find('&', at);
    if (end == std::string::npos) end = query.size();
    const std::string piece = query.substr(at, end - at);
    const std::size_t equals = piece.find('=');
    pairs.emplace_back(piece.substr(0, equals),
                       equals == std::string::npos ? "" : piece.substr(equals + 1));
    at = end + 1;
  }
  return pairs;
}

std::vector<std::string> Names(const std::vector<std::pair<std::string, std::string>>& pairs) {
  std::vector<std::string> names;
  for (const auto& pair : pairs) names.push_back(pair.first);
  return names;
}

class GatewayAddressTest : public ::testing::Test {
 protected:
  GatewayAddressTest() {
    services_.gateway_base = "http://gw.example";
    client_ = std::make_unique<ItemDetailClient>(CredentialList{kGatewayPair}, services_, fetcher_,
                                                 log_, clock_);
  }

  const TestClock clock_{2015, 2, 1, 9, 5, 7};
  ServiceSettings services_;
  PageFetcher fetcher_{2};
  MemoryActivityLog log_;
  std::unique_ptr<ItemDetailClient> client_;
};

TEST_F(GatewayAddressTest, ItemGetIsSortedSignedAndUnencoded) {
  const std::string address = client_->BuildGatewayAddress(
      kGatewayPair, "taobao.item.get", {{"fields", std::string(kFields)}, {"num_iid", "520"}});
  const auto pairs = QueryPairs(address);
  EXPECT_EQ(Names(pairs),
            (std::vector<std::string>{"app_key", "fields", "format", "method", "num_iid",
                                      "sign_method", "timestamp", "v", "sign"}));
  const std::string timestamp = "2015-02-01 09:05:07";
  const std::string signature = testing::Md5UpperHex(
      kGatewayPair.app_secret + "app_key" + kGatewayPair.app_key + "fields" + std::string(kFields) +
      "formatxml" + "methodtaobao.item.get" + "num_iid520" + "sign_methodmd5" + "timestamp" +
      timestamp + "v2.0" + kGatewayPair.app_secret);
  EXPECT_EQ(address,
            "http://gw.example/router/rest?app_key=21034519&fields=" + std::string(kFields) +
                "&format=xml&method=taobao.item.get&num_iid=520&sign_method=md5"
                "&timestamp=" +
                timestamp + "&v=2.0&sign=" + signature);
  EXPECT_EQ(address.find("session"), std::string::npos);
  EXPECT_EQ(address.find(kGatewayPair.app_secret), std::string::npos);
}

// Each request reads the clock anew, padded in every part but the year.
TEST_F(GatewayAddressTest, TimestampIsTheClockAtEachRequest) {
  TestClock clock(2015, 12, 31, 23, 0, 59, 999);
  const ItemDetailClient client({kGatewayPair}, services_, fetcher_, log_, clock);
  const auto timestamp = [&] {
    return QueryPairs(client.BuildGatewayAddress(kGatewayPair, "m", {}))[4];
  };
  EXPECT_EQ(timestamp(), (std::pair<std::string, std::string>{"timestamp", "2015-12-31 23:00:59"}));
  clock.Advance(std::chrono::milliseconds{1});
  EXPECT_EQ(timestamp(), (std::pair<std::string, std::string>{"timestamp", "2015-12-31 23:01:00"}));
  clock.Set(2016, 1, 1);
  EXPECT_EQ(timestamp(), (std::pair<std::string, std::string>{"timestamp", "2016-01-01 00:00:00"}));
}

struct SortCase {
  const char* name;
  RequestParameters parameters;
  std::vector<std::string> expected_names;
  friend void PrintTo(const SortCase& c, std::ostream* out) { *out << c.name; }
};

class GatewaySortTest : public GatewayAddressTest,
                        public ::testing::WithParamInterface<SortCase> {};

TEST_P(GatewaySortTest, SortsByUnsignedBytesAndDropsEmptyPairs) {
  const std::string address =
      client_->BuildGatewayAddress(kGatewayPair, "x.y", GetParam().parameters);
  auto pairs = QueryPairs(address);
  const std::string sign = pairs.back().second;
  pairs.pop_back();
  EXPECT_EQ(Names(pairs), GetParam().expected_names);
  EXPECT_EQ(sign, GatewaySignature(kGatewayPair.app_secret, pairs));
}

const std::vector<std::string> kSystemNames = {"app_key",     "format",    "method",
                                               "sign_method", "timestamp", "v"};

INSTANTIATE_TEST_SUITE_P(
    Parameters, GatewaySortTest,
    ::testing::Values(
        SortCase{"SystemOnly", {}, kSystemNames},
        SortCase{"UpperCaseBeforeLower",
                 {{"Zeta", "1"}, {"alpha", "2"}},
                 {"Zeta", "alpha", "app_key", "format", "method", "sign_method", "timestamp", "v"}},
        // "\xC3\xA9" (é) is above every ASCII byte when bytes count as unsigned.
        SortCase{"HighBytesLast",
                 {{"\xC3\xA9t\xC3\xA9", "1"}, {"b", "2"}},
                 {"app_key", "b", "format", "method", "sign_method", "timestamp", "v",
                  "\xC3\xA9t\xC3\xA9"}},
        SortCase{"EmptyValueAndEmptyNameDropped",
                 {{"empty", ""}, {"", "orphan"}, {"kept", "1"}},
                 {"app_key", "format", "kept", "method", "sign_method", "timestamp", "v"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GatewayAddressTest, EmptyKeyOrSecretGivesNoAddress) {
  EXPECT_EQ(client_->BuildGatewayAddress({"", kGatewayPair.app_secret}, "taobao.item.get", {}), "");
  EXPECT_EQ(client_->BuildGatewayAddress({kGatewayPair.app_key, ""}, "taobao.item.get", {}), "");
}

}  // namespace
}  // namespace pelmora

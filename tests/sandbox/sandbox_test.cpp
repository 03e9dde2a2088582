#define PCRE2_CODE_UNIT_WIDTH 8
#include "sandbox/sandbox.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <pcre2.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "base/digest.h"
#include "net/page_fetcher.h"
#include "sandbox/item_answers.h"
#include "sandbox/pictures.h"
#include "sandbox/shop_pages.h"
#include "support/loopback_socket.h"
#include "support/test_clock.h"
#include "text/encoding.h"
#include "text/md5_text.h"
#include "text/text_cuts.h"

namespace pelmora {
namespace {

struct Row {
  std::string item_id;
  std::string title;
  std::string price;
};

// Every match of `pattern` (caseless, dot matching line breaks), as its sub-matches.
std::vector<std::vector<std::string>> FindAll(const std::string& pattern, const std::string& text) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code* code =
      pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.c_str()), pattern.size(),
                    PCRE2_CASELESS | PCRE2_DOTALL | PCRE2_UTF, &error, &offset, nullptr);
  EXPECT_NE(code, nullptr) << pattern;
  std::vector<std::vector<std::string>> matches;
  pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
  PCRE2_SIZE at = 0;
  while (at <= text.size() && pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.c_str()),
                                          text.size(), at, 0, data, nullptr) > 0) {
    const PCRE2_SIZE* vector = pcre2_get_ovector_pointer(data);
    std::vector<std::string> groups;
    for (std::uint32_t g = 1; g < pcre2_get_ovector_count(data); ++g) {
      groups.push_back(text.substr(vector[2 * g], vector[2 * g + 1] - vector[2 * g]));
    }
    matches.push_back(groups);
    at = vector[1] > vector[0] ? vector[1] : vector[1] + 1;
  }
  pcre2_match_data_free(data);
  pcre2_code_free(code);
  return matches;
}

// The page readers' four layouts, tried in their order; returns the layout index that matched.
int ParseResultPage(const std::string& page, std::vector<Row>& rows) {
  const std::size_t sort = page.find("排序");
  const std::size_t start = sort == std::string::npos ? 0 : sort + std::string("排序").size();
  const std::size_t end = page.find("到第", start);
  const std::string region = end == std::string::npos ? "" : page.substr(start, end - start);
  struct Template {
    std::string item;
    std::string price;
  };
  const std::vector<Template> templates = {
      {"<a target=\"_blank\" href=\"(.*?)\" class=\"permalink\" style=\"\">\n(.*?)\n\\s*</a>",
       "&yen;</s><strong>(.*?)</strong>\n"},
      {"<a class=\"item-name\" href=\".*?id=(.*?)\" target=\"_blank\">(.*?)</a>",
       "<span class=\"c-price\">(.*?)</span>"},
      {"<a title=\"(.*?)\"  href=\".*?id=(.*?)\" target=\"_blank\">", "<strong>(.*?) 元</strong>"},
      {"<a class=\"item-name\"[\\s\\S]*?href=\".*?id=(.*?)\" target=\"_blank\">(.*?)</a>",
       "<span class=\"c-price\">(.*?)</span>"},
  };
  for (int t = 0; t < 4; ++t) {
    const auto items = FindAll(templates[t].item, region);
    if (items.empty()) continue;
    const auto prices = FindAll(templates[t].price, region);
    for (std::size_t i = 0; i < items.size(); ++i) {
      Row row;
      switch (t) {
        case 0:
          row = {TextBetween(items[i][0], "id=", "&"), items[i][1], ""};
          break;
        case 1:
          row = {items[i][0], items[i][1], ""};
          break;
        case 2:
          row = {items[i][1], items[i][0], ""};
          break;
        default: {
          const std::size_t amp = items[i][0].find('&');
          row = {amp == std::string::npos ? "" : items[i][0].substr(0, amp), items[i][1], ""};
        }
      }
      if (i < prices.size()) row.price = prices[i][0];
      if (!row.item_id.empty()) rows.push_back(row);
    }
    return t;
  }
  return -1;
}

class SandboxTest : public ::testing::Test {
 protected:
  static inline const TestClock kClock{2015, 2, 1, 9, 5, 7};

  static void SetUpTestSuite() {
    SandboxOptions options;
    options.seed = 7;
    options.clock = &kClock;
    sandbox_ = new Sandbox(options);
    ASSERT_TRUE(sandbox_->Start());
  }
  static void TearDownTestSuite() {
    delete sandbox_;
    sandbox_ = nullptr;
  }
  void SetUp() override { sandbox_->SetFaults({}); }

  static httplib::Result Get(const std::string& host, const std::string& target) {
    httplib::Client client("http://" + host);
    return client.Get(target.c_str());
  }
  static std::string MainHost() { return sandbox_->ItemPageHost(); }

  static Sandbox* sandbox_;
};

Sandbox* SandboxTest::sandbox_ = nullptr;

TEST_F(SandboxTest, EveryLayoutParsesBackToTheCatalogue) {
  const Catalogue& catalogue = sandbox_->GetCatalogue();
  std::set<int> layouts_seen;
  for (std::size_t shop = 0; shop < catalogue.Shops().size(); ++shop) {
    const CatalogueShop& entry = catalogue.Shops()[shop];
    const std::string& category_id = entry.categories[1].category_id;
    struct Case {
      std::string target;
      std::size_t category;
      std::size_t page;
    };
    const std::vector<Case> cases = {
        {"/search.htm?search=y", Catalogue::kWholeShop, 1},
        {"/search.htm?&pageNum=2", Catalogue::kWholeShop, 2},
        {"/search.htm?&search=y&scid=" + category_id +
             "&viewType=grid&orderType=_hotsell&pageNum=1",
         1, 1},
        {"/search.htm?&search=y&catId=" + category_id +
             "&viewType=grid&orderType=_hotsell&pageNum=2",
         1, 2},
        {"/category-" + category_id + "-3.htm", 1, 1},
        {"/search.htm?&pageNum=" + std::to_string(catalogue.PageCount(shop, Catalogue::kWholeShop)),
         Catalogue::kWholeShop, catalogue.PageCount(shop, Catalogue::kWholeShop)},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(entry.name + " " + c.target);
      const auto result = Get(sandbox_->ShopHost(shop), c.target);
      ASSERT_TRUE(result);
      const std::string page = DecodePage(result->body);
      EXPECT_EQ(Trim(TextBetween(page, "共搜索到<span>", "</span>个符合条件的商品。")),
                std::to_string(catalogue.ItemCount(shop, c.category)));
      std::string info = TextBetween(page, "<span class=\"page-info\">", "</span>");
      if (info.empty()) info = TextBetween(page, "<b class=\"ui-page-s-len\">", "</b>");
      EXPECT_EQ(TextAfterLast(info, "/"), std::to_string(catalogue.PageCount(shop, c.category)));
      std::vector<Row> rows;
      const int layout = ParseResultPage(page, rows);
      EXPECT_EQ(layout, static_cast<int>(entry.layout));
      layouts_seen.insert(layout);
      const auto expected = catalogue.ItemsOnPage(shop, c.category, c.page);
      ASSERT_EQ(rows.size(), expected.size());
      ASSERT_FALSE(rows.empty());
      for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].item_id, expected[i]->item_id);
        EXPECT_EQ(rows[i].title, PageTitle(*expected[i]));
        EXPECT_EQ(rows[i].price, expected[i]->price);
      }
    }
  }
  EXPECT_EQ(layouts_seen.size(), 4u);
  EXPECT_GT(catalogue.PageCount(4, Catalogue::kWholeShop), 100u);
}

TEST_F(SandboxTest, ItemPagesCarryEveryMarkerForm) {
  const Catalogue& catalogue = sandbox_->GetCatalogue();
  const std::vector<std::pair<std::string, std::string>> markers = {{"itemId:\"", "\","},
                                                                    {"itemId:'", "',"},
                                                                    {"item_id\" value=\"", "\"/>"},
                                                                    {"J_itemId\" value='", "'/>"}};
  std::set<int> forms_seen;
  for (const CatalogueItem& item : catalogue.Shops()[0].items) {
    const int form = ItemMarkerForm(item) * 2 + ItemTitleForm(item);
    if (!forms_seen.insert(form).second) continue;
    SCOPED_TRACE(item.item_id);
    for (const std::string& host : {sandbox_->ItemPageHost(), sandbox_->TmallPageHost()}) {
      const auto result = Get(host, "/item.htm?id=" + item.item_id);
      ASSERT_TRUE(result);
      const std::string page = DecodePage(result->body);
      std::string item_id;
      for (std::size_t m = 0; m < markers.size() && Trim(item_id).empty(); ++m) {
        item_id = TextBetween(page, markers[m].first, markers[m].second);
      }
      EXPECT_EQ(item_id, item.item_id);
      std::string title = TextBetween(page, "<title>", "</title>");
      if (title.empty()) title = TextBetween(page, "<title >", "</title>");
      EXPECT_EQ(title, PageTitle(item));
    }
  }
  EXPECT_EQ(forms_seen.size(), 8u);
  const auto missing = Get(MainHost(), "/item.htm?id=999");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status, 404);
  EXPECT_NE(missing->body.find("404"), std::string::npos);
}

std::string Encode(std::string_view value) {
  std::string encoded;
  for (unsigned char c : value) {
    if (c == ' ' || c == '&' || c == '+' || c == '%' || c == '#' || c >= 0x80) {
      static const char* kDigits = "0123456789ABCDEF";
      encoded += '%';
      encoded += kDigits[c >> 4];
      encoded += kDigits[c & 15];
    } else {
      encoded += static_cast<char>(c);
    }
  }
  return encoded;
}

constexpr std::string_view kFields =
    "prop_img.url,prop_img.properties,item_img.url,desc,title,cid,price,num,post_fee,input_str,"
    "input_pids,seller_cids,props,input_pids,input_str,property_alias,sku,outer_id,approve_status,"
    "has_discount,has_invoice,has_warranty,has_showcase,valid_thru,list_time,modified,delist_time,"
    "postage_id,location,freight_payer,post_fee,express_fee,ems_fee,has_warranty,item_weight,"
    "item_size,features,food_security,wireless_desc ";

// The signed address as the client builds it, by hand: sorted by name, no "session".
std::string GatewayTarget(const SandboxKey& key, const std::string& item_id,
                          const std::string& timestamp, bool spoil_signature = false) {
  const std::vector<std::pair<std::string, std::string>> sorted = {
      {"app_key", key.app_key}, {"fields", std::string(kFields)},
      {"format", "xml"},        {"method", "taobao.item.get"},
      {"num_iid", item_id},     {"sign_method", "md5"},
      {"timestamp", timestamp}, {"v", "2.0"}};
  std::string signed_text = key.app_secret;
  std::string query;
  for (const auto& [name, value] : sorted) {
    signed_text += name + value;
    query += (query.empty() ? "" : "&") + name + "=" + Encode(value);
  }
  signed_text += key.app_secret;
  std::string sign = ToUpperAscii(Md5Text(signed_text));
  if (spoil_signature) sign[0] = sign[0] == 'A' ? 'B' : 'A';
  return "/router/rest?" + query + "&sign=" + sign;
}

const SandboxKey& KeyEndingIn(const std::vector<SandboxKey>& keys, std::string_view ending) {
  for (const SandboxKey& key : keys) {
    if (key.app_key.ends_with(ending)) return key;
  }
  return keys.front();
}

TEST_F(SandboxTest, GatewayChecksKeySignatureAndTimestamp) {
  const CatalogueItem& item = sandbox_->GetCatalogue().Shops()[1].items[3];
  const auto& keys = sandbox_->Keys();
  const SandboxKey& gateway_key = KeyEndingIn(keys, "98");
  SandboxKey unknown = gateway_key;
  unknown.app_key = "12345617";
  struct Case {
    std::string name;
    std::string target;
    std::string code;  // empty: accepted
  };
  const std::vector<Case> cases = {
      {"signed by hand", GatewayTarget(gateway_key, item.item_id, "2015-02-01 09:05:07"), ""},
      {"second gateway key",
       GatewayTarget(KeyEndingIn(keys, "19"), item.item_id, "2015-02-01 09:14:07"), ""},
      {"changed signature", GatewayTarget(gateway_key, item.item_id, "2015-02-01 09:05:07", true),
       "25"},
      {"unknown key", GatewayTarget(unknown, item.item_id, "2015-02-01 09:05:07"), "29"},
      {"service key", GatewayTarget(KeyEndingIn(keys, "99"), item.item_id, "2015-02-01 09:05:07"),
       "29"},
      {"eleven minutes late", GatewayTarget(gateway_key, item.item_id, "2015-02-01 09:16:08"),
       "31"},
      {"unknown item", GatewayTarget(gateway_key, "77", "2015-02-01 09:05:07"), "15"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = Get(MainHost(), c.target);
    ASSERT_TRUE(result);
    const std::string& body = result->body;
    if (c.code.empty()) {
      EXPECT_NE(body.find("<item_get_response><item>"), std::string::npos);
      EXPECT_NE(body.find("<num_iid>" + item.item_id + "</num_iid>"), std::string::npos);
      EXPECT_EQ(body.find("error_response"), std::string::npos);
    } else {
      EXPECT_NE(body.find("<error_response><code>" + c.code + "</code><msg>"), std::string::npos)
          << body;
    }
  }
  EXPECT_EQ(sandbox_->RequestCount("gateway"), cases.size());
}

TEST_F(SandboxTest, AlternativeServicesAcceptTheirOwnChecksumOnly) {
  const CatalogueItem& item = sandbox_->GetCatalogue().Shops()[2].items[5];
  const auto& keys = sandbox_->Keys();
  struct Case {
    std::string path;
    std::string secret;
    bool accepted;
  };
  const std::string a = "/item_get";
  const std::string b = "/office/outUserDelegate/outService4getItem.run";
  const std::vector<Case> cases = {
      {a, KeyEndingIn(keys, "99").app_secret, true},
      {b, KeyEndingIn(keys, "88").app_secret, true},
      {a, KeyEndingIn(keys, "88").app_secret, false},
      {b, KeyEndingIn(keys, "98").app_secret, false},
      {a, std::string(32, '0'), false},
  };
  httplib::Client client(sandbox_->MainBase());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " " + c.secret);
    const std::string body = "_id=" + item.item_id + "&m=" + Md5Text(item.item_id + c.secret);
    const auto result = client.Post(c.path.c_str(), body, "application/x-www-form-urlencoded");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->body.find("<item_get_response>") != std::string::npos, c.accepted);
    EXPECT_EQ(result->body.find("<error_response><code>25</code>") != std::string::npos,
              !c.accepted);
  }
  const auto requests = sandbox_->Requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.back().route, "service_a");
  EXPECT_EQ(requests.back().method, "POST");
  EXPECT_EQ(requests.back().body,
            "_id=" + item.item_id + "&m=" + Md5Text(item.item_id + cases.back().secret));
}

TEST_F(SandboxTest, CredentialListRoutesKeysToAllThreeServices) {
  const auto result = Get(MainHost(), "/provision/keys");
  ASSERT_TRUE(result);
  std::set<std::string> endings;
  std::size_t entries = 0;
  std::size_t at = 0;
  const std::string& text = result->body;
  while (at < text.size()) {
    std::size_t comma = text.find(',', at);
    if (comma == std::string::npos) comma = text.size();
    const std::string entry = text.substr(at, comma - at);
    at = comma + 1;
    if (entry.empty()) continue;
    std::string plain;
    for (std::size_t i = 0; i + 1 < entry.size(); i += 2) {
      plain.push_back(static_cast<char>(std::stoi(entry.substr(i, 2), nullptr, 16)));
    }
    ASSERT_EQ(HexText(plain), entry);
    ASSERT_EQ(plain.size(), 41u);
    ASSERT_EQ(plain[8], '.');
    EXPECT_EQ(plain.substr(0, 8), sandbox_->Keys()[entries].app_key);
    EXPECT_EQ(plain.substr(9), sandbox_->Keys()[entries].app_secret);
    const std::string ending = plain.substr(6, 2);
    endings.insert(ending == "99" || ending == "88" ? ending : "gateway");
    ++entries;
  }
  EXPECT_EQ(entries, sandbox_->Keys().size());
  EXPECT_EQ(endings, (std::set<std::string>{"99", "88", "gateway"}));
}

TEST_F(SandboxTest, PicturesStartWithTheirTypeSignature) {
  struct Case {
    std::string kind;
    std::string hex_prefix;
  };
  const std::vector<Case> cases = {
      {"jpeg", "FFD8"},
      {"png", "89504E47"},
      {"gif89a", "474946383961"},
      {"gif87a", "474946383761"},
      {"bmp", "424D"},
      {"tiff", "4949"},
      {"ico", "0000010001002020"},
      {"placeholder", "474946383961010001009100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const auto result = Get(MainHost(), "/pic/" + c.kind + "/520_m1.x?a=1&b=2");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(HexText(result->body).substr(0, c.hex_prefix.size()), c.hex_prefix);
  }
  EXPECT_EQ(Get(MainHost(), "/pic/placeholder/x.gif")->body, PlaceholderGif());
  EXPECT_EQ(PlaceholderGif().size(), 49u);
  const std::string unknown = HexText(Get(MainHost(), "/pic/unknown/x.dat")->body);
  for (const char* signature :
       {"FFD8", "4749", "8950", "424D", "0A", "4D4D", "4949", "0000", "464F", "5249"}) {
    EXPECT_NE(unknown.rfind(signature, 0), 0u) << signature;
  }
  const auto missing = Get(MainHost(), "/pic/missing/x.jpg");
  EXPECT_EQ(missing->status, 404);
  EXPECT_NE(missing->body.find("404"), std::string::npos);
}

TEST_F(SandboxTest, ItemAnswersHoldWhatTheRecordReads) {
  const Catalogue& catalogue = sandbox_->GetCatalogue();
  httplib::Client client(sandbox_->MainBase());
  const SandboxKey& key = KeyEndingIn(sandbox_->Keys(), "99");
  bool saw_gbk = false, saw_utf8 = false, saw_cdata = false;
  for (const CatalogueItem& item : catalogue.Shops()[0].items) {
    const ItemDetailShape shape = DetailShape(catalogue.Seed(), item);
    if ((shape.declared_gbk ? saw_gbk : saw_utf8) && !shape.title_in_cdata) continue;
    SCOPED_TRACE(item.item_id);
    const auto result = client.Post(
        "/item_get", "_id=" + item.item_id + "&m=" + Md5Text(item.item_id + key.app_secret),
        "application/x-www-form-urlencoded");
    ASSERT_TRUE(result);
    const std::string text = shape.declared_gbk ? GbkToUtf8(result->body) : result->body;
    EXPECT_NE(text.find(shape.declared_gbk ? "encoding=\"GBK\"" : "encoding=\"utf-8\""),
              std::string::npos);
    const std::string title = shape.title_in_cdata ? "<title><![CDATA[" + item.title + "]]></title>"
                                                   : "<title>" + EscapeXml(item.title) + "</title>";
    EXPECT_NE(text.find(shape.declared_gbk ? KeepGbkCharacters(title) : title), std::string::npos);
    EXPECT_NE(text.find("<price>" + item.price + "</price>"), std::string::npos);
    for (const char* path : {"<location><city>", "<approve_status>", "<has_warranty>",
                             "<freight_payer>", "<wireless_desc>&lt;wapDesc&gt;", "<item_imgs>",
                             "&amp;nbsp;", "src=&quot;http://", "\r\n"}) {
      EXPECT_NE(text.find(path), std::string::npos) << path;
    }
    EXPECT_EQ(text.find("<skus>") != std::string::npos, shape.sku_count > 0);
    saw_gbk |= shape.declared_gbk;
    saw_utf8 |= !shape.declared_gbk;
    saw_cdata |= shape.title_in_cdata;
  }
  EXPECT_TRUE(saw_gbk && saw_utf8 && saw_cdata);
}

TEST_F(SandboxTest, FaultsComeOnDemand) {
  const std::string target = "/item.htm?id=" + sandbox_->GetCatalogue().Shops()[0].items[0].item_id;
  SandboxFaults faults;
  faults.error_share = 1;
  sandbox_->SetFaults(faults);
  EXPECT_EQ(Get(MainHost(), target)->status, 500);
  faults = {};
  faults.truncate_share = 1;
  sandbox_->SetFaults(faults);
  EXPECT_FALSE(Get(MainHost(), target));
  faults = {};
  faults.empty_answers = true;
  sandbox_->SetFaults(faults);
  EXPECT_EQ(Get(MainHost(), target)->body, "");
  faults = {};
  faults.hang_share = 1;
  faults.hang_ms = 3000;
  sandbox_->SetFaults(faults);
  httplib::Client client(sandbox_->MainBase());
  client.set_read_timeout(0, 200000);
  EXPECT_FALSE(client.Get(target.c_str()));
  faults = {};
  faults.failing_keys.insert(KeyEndingIn(sandbox_->Keys(), "88").app_key);
  sandbox_->SetFaults(faults);
  const std::string id = sandbox_->GetCatalogue().Shops()[0].items[0].item_id;
  const auto limited =
      httplib::Client(sandbox_->MainBase())
          .Post("/office/outUserDelegate/outService4getItem.run",
                "_id=" + id + "&m=" + Md5Text(id + KeyEndingIn(sandbox_->Keys(), "88").app_secret),
                "application/x-www-form-urlencoded");
  ASSERT_TRUE(limited);
  EXPECT_NE(limited->body.find("<error_response><code>7</code>"), std::string::npos);
  sandbox_->SetFaults({});
  EXPECT_EQ(Get(MainHost(), target)->status, 200);
}

TEST_F(SandboxTest, FirstFailuresCountEachItemAndPageApart) {
  const CatalogueItem& item = sandbox_->GetCatalogue().Shops()[0].items[0];
  const CatalogueItem& other = sandbox_->GetCatalogue().Shops()[0].items[1];
  const SandboxKey& key = KeyEndingIn(sandbox_->Keys(), "99");
  httplib::Client client(sandbox_->MainBase());
  const auto ask_service = [&](const CatalogueItem& asked) {
    return client.Post("/item_get",
                       "_id=" + asked.item_id + "&m=" + Md5Text(asked.item_id + key.app_secret),
                       "application/x-www-form-urlencoded");
  };
  SandboxFaults faults;
  faults.first_failures = 2;
  faults.first_failure_routes = {"service_a", "shop"};
  sandbox_->SetFaults(faults);
  EXPECT_FALSE(ask_service(item)) << "cut off";
  EXPECT_FALSE(ask_service(other)) << "each item counts apart";
  EXPECT_FALSE(ask_service(item));
  const auto third = ask_service(item);
  ASSERT_TRUE(third);
  EXPECT_EQ(third->status, 200);
  EXPECT_NE(third->body.find("<item_get_response>"), std::string::npos);
  EXPECT_EQ(Get(MainHost(), "/item.htm?id=" + item.item_id)->status, 200) << "another route";

  faults.first_failures = 1;
  faults.first_failure_status = 503;
  sandbox_->SetFaults(faults);  // counts start again
  const std::string page = "/search.htm?&pageNum=1";
  const auto failed = Get(sandbox_->ShopHost(0), page);
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->status, 503);
  EXPECT_TRUE(failed->body.starts_with("<html>"));
  EXPECT_EQ(Get(sandbox_->ShopHost(1), page)->status, 503) << "each shop counts apart";
  EXPECT_EQ(Get(sandbox_->ShopHost(0), page)->status, 200);
  EXPECT_EQ(Get(sandbox_->ShopHost(0), "/search.htm?&pageNum=2")->status, 503);
  EXPECT_EQ(ask_service(item)->status, 503);
  sandbox_->SetFaults({});
}

TEST_F(SandboxTest, PictureErrorsAreHtmlWithAServerErrorStatus) {
  SandboxFaults faults;
  faults.picture_error_share = 1;
  sandbox_->SetFaults(faults);
  const auto picture = Get(MainHost(), "/pic/jpeg/520_m1.jpg");
  const auto page = Get(MainHost(), "/news.htm");
  sandbox_->SetFaults({});
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->status, 500);
  EXPECT_EQ(picture->get_header_value("Content-Type"), "text/html");
  EXPECT_TRUE(picture->body.starts_with("<html>")) << picture->body;
  EXPECT_EQ(picture->body.find("404"), std::string::npos);
  EXPECT_EQ(page->status, 200) << "pictures only";
  EXPECT_EQ(Get(MainHost(), "/pic/jpeg/520_m1.jpg")->status, 200);
}

TEST_F(SandboxTest, CookieCheckTellsWhetherAClientKeepsCookies) {
  httplib::Client forgetful(sandbox_->MainBase());
  forgetful.set_follow_location(true);
  const auto refused = forgetful.Get("/cookie/set");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 403);
  EXPECT_EQ(refused->body, "no cookie");

  const PageFetcher fetcher(5);
  const FetchResult kept = fetcher.Get(sandbox_->MainBase() + "/cookie/set");
  EXPECT_EQ(kept.status, 200);
  EXPECT_EQ(kept.body, "cookie kept");
  EXPECT_EQ(fetcher.Get(sandbox_->MainBase() + "/cookie/check").body, "cookie kept");
}

// A busy client may connect well before its request arrives, and keeps its connection for the
// next one: both must be answered.
TEST_F(SandboxTest, AnswersALateFirstRequestAndAKeptConnection) {
  const testing::LoopbackSocket connection =
      testing::LoopbackSocket::Connect(std::stoi(TextAfterLast(sandbox_->MainBase(), ":")));
  ASSERT_TRUE(connection.valid());
  const auto ask = [&connection] {
    if (!connection.SendAll("GET /news.htm HTTP/1.1\r\nHost: sandbox\r\n\r\n")) {
      return std::string();
    }
    std::string answer;
    // The page is small; the whole answer ends with its closing tag.
    while (answer.find("</html>") == std::string::npos) {
      const std::string bytes = connection.Receive();
      if (bytes.empty()) break;
      answer += bytes;
    }
    return answer;
  };
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(ask().starts_with("HTTP/1.1 200"));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(ask().starts_with("HTTP/1.1 200"));
}

}  // namespace
}  // namespace pelmora

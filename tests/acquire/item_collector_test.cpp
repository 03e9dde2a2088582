#include "acquire/item_collector.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "model/memory_activity_log.h"
#include "model/memory_item_store.h"
#include "sandbox/hostile_pages.h"
#include "sandbox/sandbox.h"
#include "sandbox/shop_pages.h"
#include "support/loopback_socket.h"
#include "support/running_server.h"
#include "text/encoding.h"

namespace pelmora {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The collector's record lines, written out here so that a changed byte fails.
constexpr char kItemNotRecognised[] = "  地址输入不正确，未识别到宝贝！\r\n";
constexpr char kShopAddressWrong[] = "  店铺地址输入不正确，未识别到宝贝！\r\n";
constexpr char kShopHasNoItems[] = "  该店铺未识别到宝贝！\r\n";
constexpr char kCategoryAddressWrong[] = "  分类地址输入不正确，未识别到宝贝！\r\n";
constexpr char kCategoryPageEmpty[] = "  店铺地址输入不正确，未识别到宝贝！1\r\n";
constexpr char kCategoryHasNoItems[] = "  该分类未识别到宝贝！\r\n";

std::string MatchingItemsLine(const std::string& number) {
  return "  共搜索到：" + number + " 个商品\r\n";
}
std::string PageRangeLine(const std::string& count) {
  return "  宝贝页码从第 1 页到第  " + count + "  页下载，总页码数是 " + count + " 页！\r\n";
}
std::string CollectionDoneLine(int rows) {
  return "  宝贝下载完成 【共提取了：  " + std::to_string(rows) + "  个宝贝】\r\n";
}

// One "添加到列表" setting: its own state, list, record and collector.
struct Collecting {
  explicit Collecting(CollectorSettings settings)
      : collector(std::make_unique<ItemCollector>(state, store, log, std::move(settings))) {}

  void Run(CollectionMode mode, const std::string& address) {
    state.SetCollectionMode(mode);
    collector->AddToList(address);
    collector->WaitUntilIdle();
  }

  // The record's messages without their time stamps (which hold no spaces).
  std::vector<std::string> Messages() const {
    std::vector<std::string> result;
    for (const std::string& line : log.Lines()) result.push_back(line.substr(line.find("  ")));
    return result;
  }

  int CountMessages(std::string_view start) const {
    const auto all = Messages();
    return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const std::string& line) {
      return line.rfind(start, 0) == 0;
    }));
  }

  AppState state;
  MemoryItemStore store;
  MemoryActivityLog log;
  std::unique_ptr<ItemCollector> collector;
};

bool ById(const ItemEntry& a, const ItemEntry& b) {
  return std::tie(a.item_id, a.title, a.price) < std::tie(b.item_id, b.title, b.price);
}

std::vector<ItemEntry> Sorted(std::vector<ItemEntry> rows) {
  std::sort(rows.begin(), rows.end(), ById);
  return rows;
}

class ItemCollectorTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(sandbox_.Start()); }

  CollectorSettings Settings() const {
    return {sandbox_.ItemPageHost(), sandbox_.TmallPageHost(), 20};
  }

  std::string ShopAddress(std::size_t shop) const {
    return "http://" + sandbox_.ShopHost(shop) + "/";
  }

  ItemEntry Expected(const CatalogueItem& item) const {
    return {ListedTitle(item), item.price,
            "http://" + sandbox_.ItemPageHost() + "/item.htm?id=" + item.item_id, item.item_id};
  }

  std::vector<ItemEntry> ExpectedRows(std::size_t shop, std::size_t category) const {
    std::vector<ItemEntry> rows;
    const Catalogue& catalogue = sandbox_.GetCatalogue();
    for (std::size_t page = 1; page <= catalogue.PageCount(shop, category); ++page) {
      for (const CatalogueItem* item : catalogue.ItemsOnPage(shop, category, page)) {
        rows.push_back(Expected(*item));
      }
    }
    return Sorted(rows);
  }

  // The result pages the readers asked the shop for, by page number.
  std::vector<int> PagesRequested(std::size_t shop, std::string_view marker) const {
    std::vector<int> pages;
    for (const RecordedRequest& request : sandbox_.Requests()) {
      const std::size_t at = request.target.find("pageNum=");
      if (request.host != sandbox_.ShopHost(shop) || at == std::string::npos ||
          request.target.find(marker) == std::string::npos) {
        continue;
      }
      pages.push_back(std::stoi(request.target.substr(at + 8)));
    }
    std::sort(pages.begin(), pages.end());
    return pages;
  }

  // Index of the category of `shop` with the most items, or with at most 20 when `single_page`.
  std::size_t PickCategory(std::size_t shop, bool single_page) const {
    const Catalogue& catalogue = sandbox_.GetCatalogue();
    std::size_t best = 0;
    for (std::size_t c = 0; c < catalogue.Shops()[shop].categories.size(); ++c) {
      const std::size_t count = catalogue.ItemCount(shop, c);
      if (single_page ? count <= Catalogue::kItemsPerPage
                      : count > catalogue.ItemCount(shop, best)) {
        best = c;
        if (single_page) break;
      }
    }
    return best;
  }

  Sandbox sandbox_;
};

TEST_F(ItemCollectorTest, WholeShopInEveryLayoutGivesEveryItemOnceWithItsPrice) {
  const Catalogue& catalogue = sandbox_.GetCatalogue();
  for (std::size_t shop = 0; shop < catalogue.Shops().size(); ++shop) {
    SCOPED_TRACE(catalogue.Shops()[shop].name);
    sandbox_.ClearRequests();
    Collecting collecting(Settings());
    collecting.Run(CollectionMode::kShop, ShopAddress(shop));

    EXPECT_EQ(Sorted(collecting.store.Rows()), ExpectedRows(shop, Catalogue::kWholeShop));
    const int pages = static_cast<int>(catalogue.PageCount(shop, Catalogue::kWholeShop));
    std::vector<int> every_page(pages);
    for (int p = 0; p < pages; ++p) every_page[p] = p + 1;
    EXPECT_EQ(PagesRequested(shop, "/search.htm?&pageNum="), every_page);

    const std::vector<std::string> lines = collecting.Messages();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], MatchingItemsLine(std::to_string(catalogue.Shops()[shop].items.size())));
    EXPECT_EQ(lines[1], PageRangeLine(std::to_string(pages)));
    EXPECT_EQ(collecting.CountMessages("  线程："), 2 * pages);
    EXPECT_EQ(collecting.CountMessages("  线程：1  正在读取宝贝列表 第：  ") +
                  collecting.CountMessages("  线程：2  正在读取宝贝列表 第：  ") +
                  collecting.CountMessages("  线程：3  正在读取宝贝列表 第：  ") +
                  collecting.CountMessages("  线程：4  正在读取宝贝列表 第：  ") +
                  collecting.CountMessages("  线程：5  正在读取宝贝列表 第：  "),
              pages);
    const int done = collecting.CountMessages("  宝贝下载完成");
    EXPECT_GE(done, 1);
    EXPECT_LE(done, ItemCollector::kReaderCount);
    EXPECT_EQ(lines.back(), CollectionDoneLine(collecting.store.RowCount()));
  }
}

TEST_F(ItemCollectorTest, CategoryByEveryAddressForm) {
  const std::size_t shop = 1;
  const std::size_t category = PickCategory(shop, false);
  const std::string id = sandbox_.GetCatalogue().Shops()[shop].categories[category].category_id;
  const std::string host = "http://" + sandbox_.ShopHost(shop);
  ASSERT_GT(sandbox_.GetCatalogue().PageCount(shop, category), 1u);
  struct Form {
    std::string address;
    std::string reader_marker;  // what every page address the readers built holds
  };
  const Form forms[] = {
      {host + "/search.htm?search=y&scid=" + id + "&viewType=grid",
       "/search.htm?&search=y&scid=" + id + "&viewType=grid&orderType=_hotsell&pageNum="},
      {host + "/search.htm?search=y&catId=" + id + "&viewType=grid",
       "/search.htm?&search=y&catId=" + id + "&viewType=grid&orderType=_hotsell&pageNum="},
      {host + "/category-" + id + ".htm", "&catId=" + id + "&"},
      {host + "/category-" + id + "-456.htm", "&catId=" + id + "&"},
      {host + "/search.htm?search=y&searcy_type=item&scid=" + id,
       "/search.htm?search=y&searcy_type=item&scid=" + id + "&pageNum="},
  };
  for (const Form& form : forms) {
    SCOPED_TRACE(form.address);
    sandbox_.ClearRequests();
    Collecting collecting(Settings());
    collecting.Run(CollectionMode::kList, form.address);
    EXPECT_EQ(Sorted(collecting.store.Rows()), ExpectedRows(shop, category));
    EXPECT_EQ(PagesRequested(shop, form.reader_marker).size(),
              sandbox_.GetCatalogue().PageCount(shop, category));
    EXPECT_EQ(collecting.Messages()[1],
              PageRangeLine(std::to_string(sandbox_.GetCatalogue().PageCount(shop, category))));
  }
}

TEST_F(ItemCollectorTest, UnrecognisedCategoryAddressesAreRefusedUnread) {
  const std::string host = "http://" + sandbox_.ShopHost(0);
  for (const std::string& address : {host + "/search.htm?scid=123&viewType=grid",
                                     host + "/search.htm?search=y&scid=123", host + "/"}) {
    SCOPED_TRACE(address);
    sandbox_.ClearRequests();
    Collecting collecting(Settings());
    collecting.Run(CollectionMode::kList, address);
    EXPECT_THAT(collecting.Messages(), ElementsAre(std::string(kCategoryAddressWrong)));
    EXPECT_EQ(sandbox_.RequestCount("shop"), 0u);
    EXPECT_EQ(collecting.store.RowCount(), 0);
  }
}

TEST_F(ItemCollectorTest, ShopAddressesWithoutAShopHostAreRefused) {
  for (const std::string& address :
       {"http://" + sandbox_.ShopHost(0), "http://" + sandbox_.ItemPageHost() + "/item.htm?id=5",
        "http://" + sandbox_.TmallPageHost() + "/", std::string("shop.example/")}) {
    SCOPED_TRACE(address);
    Collecting collecting(Settings());
    collecting.Run(CollectionMode::kShop, address);
    EXPECT_THAT(collecting.Messages(), ElementsAre(std::string(kShopAddressWrong)));
  }
  EXPECT_EQ(sandbox_.RequestCount("shop"), 0u);
}

TEST_F(ItemCollectorTest, EmptyFirstPageIsReportedAndCountedAsNothing) {
  SandboxFaults faults;
  faults.empty_answers = true;
  sandbox_.SetFaults(faults);
  Collecting shop(Settings());
  shop.Run(CollectionMode::kShop, ShopAddress(0));
  EXPECT_THAT(shop.Messages(), ElementsAre(std::string(kShopAddressWrong), MatchingItemsLine(""),
                                           std::string(kShopHasNoItems)));
  Collecting category(Settings());
  category.Run(CollectionMode::kList,
               ShopAddress(0) + "search.htm?search=y&scid=" +
                   sandbox_.GetCatalogue().Shops()[0].categories[0].category_id + "&x=1");
  EXPECT_THAT(category.Messages(),
              ElementsAre(std::string(kCategoryPageEmpty), MatchingItemsLine(""),
                          std::string(kCategoryHasNoItems)));
}

SandboxFaults FirstFailures(int failures, int status) {
  SandboxFaults faults;
  faults.first_failures = failures;
  faults.first_failure_status = status;
  faults.first_failure_routes = {"shop"};
  return faults;
}

TEST_F(ItemCollectorTest, PagesThatFailOnceAreReadWhole) {
  const std::size_t shop = 1;
  const std::size_t category = PickCategory(shop, false);
  const std::string category_id =
      sandbox_.GetCatalogue().Shops()[shop].categories[category].category_id;
  for (const int status : {0, 500, 503}) {  // cut off, then two server errors
    SCOPED_TRACE(status);
    sandbox_.SetFaults(FirstFailures(1, status));
    sandbox_.ClearRequests();
    Collecting whole(Settings());
    whole.Run(CollectionMode::kShop, ShopAddress(shop));
    EXPECT_EQ(Sorted(whole.store.Rows()), ExpectedRows(shop, Catalogue::kWholeShop));
    const int pages =
        static_cast<int>(sandbox_.GetCatalogue().PageCount(shop, Catalogue::kWholeShop));
    std::vector<int> every_page_twice;
    for (int p = 1; p <= pages; ++p) every_page_twice.insert(every_page_twice.end(), {p, p});
    EXPECT_EQ(PagesRequested(shop, "/search.htm?&pageNum="), every_page_twice);
    EXPECT_EQ(whole.CountMessages("  线程："), 2 * pages);
    for (const std::string& line : whole.Messages()) {
      EXPECT_EQ(line.find("读取失败"), std::string::npos) << line;
    }

    sandbox_.SetFaults(FirstFailures(1, status));
    Collecting listed(Settings());
    listed.Run(CollectionMode::kList,
               ShopAddress(shop) + "search.htm?search=y&scid=" + category_id + "&x=1");
    EXPECT_EQ(Sorted(listed.store.Rows()), ExpectedRows(shop, category));
  }
}

TEST_F(ItemCollectorTest, FirstPageThatCannotBeReadSaysSo) {
  const std::string category_address =
      ShopAddress(0) +
      "search.htm?search=y&scid=" + sandbox_.GetCatalogue().Shops()[0].categories[0].category_id +
      "&x=1";
  for (const int status : {0, 502}) {
    SCOPED_TRACE(status);
    sandbox_.SetFaults(FirstFailures(3, status));
    sandbox_.ClearRequests();
    Collecting shop(Settings());
    shop.Run(CollectionMode::kShop, ShopAddress(0));
    EXPECT_THAT(shop.Messages(), ElementsAre("  店铺页面读取失败，请检查网络后重试！\r\n"));
    EXPECT_EQ(sandbox_.RequestCount("shop"), 3u);

    sandbox_.SetFaults(FirstFailures(3, status));
    Collecting category(Settings());
    category.Run(CollectionMode::kList, category_address);
    EXPECT_THAT(category.Messages(), ElementsAre("  分类页面读取失败，请检查网络后重试！\r\n"));
    EXPECT_THAT(category.store.Rows(), IsEmpty());
  }
}

TEST_F(ItemCollectorTest, AClientErrorIsThePagesContentAndAWrongHostTheAddressLine) {
  sandbox_.SetFaults(FirstFailures(1, 404));
  sandbox_.ClearRequests();
  Collecting missing(Settings());
  missing.Run(CollectionMode::kShop, ShopAddress(0));
  EXPECT_EQ(sandbox_.RequestCount("shop"), 1u) << "not asked again";
  EXPECT_THAT(missing.Messages(),
              ElementsAre("  共搜索到： 个商品\r\n", "  该店铺未识别到宝贝！\r\n"));

  Collecting unknown(Settings());
  unknown.Run(CollectionMode::kShop, "http://no-such-shop.invalid/");
  EXPECT_THAT(unknown.Messages(),
              ElementsAre("  店铺地址输入不正确，未识别到宝贝！\r\n", "  共搜索到： 个商品\r\n",
                          "  该店铺未识别到宝贝！\r\n"));
}

TEST_F(ItemCollectorTest, SinglePageCategoryIsReadByOneReaderAndFinishedOnce) {
  const std::size_t shop = 2;
  const std::size_t category = PickCategory(shop, true);
  const CatalogueCategory& entry = sandbox_.GetCatalogue().Shops()[shop].categories[category];
  ASSERT_LE(entry.items.size(), Catalogue::kItemsPerPage);
  Collecting collecting(Settings());
  collecting.Run(CollectionMode::kList, "http://" + sandbox_.ShopHost(shop) +
                                            "/search.htm?search=y&catId=" + entry.category_id +
                                            "&viewType=grid");
  const std::vector<std::string> lines = collecting.Messages();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], MatchingItemsLine(std::to_string(entry.items.size())));
  EXPECT_EQ(lines[1], PageRangeLine("1"));
  const std::string reader = lines[2].substr(0, lines[2].find("  正在"));
  EXPECT_EQ(lines[2], reader + "  正在读取宝贝列表 第：  1 /1 页\r\n");
  EXPECT_EQ(lines[3], reader + "  读取成功，成功提取了：  " + std::to_string(entry.items.size()) +
                          "  个宝贝\r\n");
  EXPECT_EQ(lines[4], CollectionDoneLine(static_cast<int>(entry.items.size())));
}

TEST_F(ItemCollectorTest, SingleItemPagesInEveryMarkerAndTitleForm) {
  const Catalogue& catalogue = sandbox_.GetCatalogue();
  std::vector<bool> seen(8, false);
  Collecting collecting(Settings());
  std::vector<ItemEntry> expected;
  for (const CatalogueShop& shop : catalogue.Shops()) {
    for (const CatalogueItem& item : shop.items) {
      const int form = ItemMarkerForm(item) + 4 * ItemTitleForm(item);
      if (seen[static_cast<std::size_t>(form)]) continue;
      seen[static_cast<std::size_t>(form)] = true;
      // Half of them from the Tmall item host.
      const std::string host = form % 2 == 0 ? sandbox_.ItemPageHost() : sandbox_.TmallPageHost();
      const std::string address = "http://" + host + "/item.htm?id=" + item.item_id;
      collecting.Run(CollectionMode::kSingleItem, address);
      expected.push_back({ListedTitle(item), "", address, item.item_id});
    }
  }
  ASSERT_EQ(std::count(seen.begin(), seen.end(), true), 8);
  EXPECT_EQ(collecting.store.Rows(), expected);
  EXPECT_THAT(collecting.Messages(), IsEmpty());
}

TEST_F(ItemCollectorTest, SpacesAroundAPastedAddressAreNotSent) {
  const CatalogueItem& item = sandbox_.GetCatalogue().Shops()[1].items[3];
  const std::string address =
      " \u3000http://" + sandbox_.ItemPageHost() + "/item.htm?id=" + item.item_id + "  ";
  Collecting single(Settings());
  single.Run(CollectionMode::kSingleItem, address);
  EXPECT_THAT(single.store.Rows(),
              ElementsAre(ItemEntry{ListedTitle(item), "", address, item.item_id}));

  const std::size_t category = PickCategory(1, false);
  Collecting list(Settings());
  list.Run(CollectionMode::kList,
           "  " + ShopAddress(1) + "search.htm?search=y&scid=" +
               sandbox_.GetCatalogue().Shops()[1].categories[category].category_id + "&x=1  ");
  EXPECT_EQ(Sorted(list.store.Rows()), ExpectedRows(1, category));
}

TEST_F(ItemCollectorTest, SingleItemWithoutNumberOrPageIsRefused) {
  Collecting collecting(Settings());
  collecting.Run(CollectionMode::kSingleItem,
                 "http://" + sandbox_.ItemPageHost() + "/item.htm?id=999");
  SandboxFaults faults;
  faults.empty_answers = true;
  sandbox_.SetFaults(faults);
  collecting.Run(CollectionMode::kSingleItem,
                 "http://" + sandbox_.ItemPageHost() +
                     "/item.htm?id=" + sandbox_.GetCatalogue().Shops()[0].items[0].item_id);
  EXPECT_THAT(collecting.Messages(),
              ElementsAre(std::string(kItemNotRecognised), std::string(kItemNotRecognised)));
  EXPECT_EQ(collecting.store.RowCount(), 0);
}

// The number an item page gives is the item's only when it is digits; anything else in its place
// names no item, however near to a number it looks.
TEST(ItemCollectorItemNumberTest, AnItemPageWhoseNumberIsNotDigitsNamesNoItem) {
  const struct {
    std::string number;
    bool names_an_item;
  } cases[] = {
      {"51||x", false}, {"5 2", false},  {" 53", false}, {"5\t4", false},
      {"5\x1a", false}, {"５６", false}, {"-57", false}, {"58", true},
  };
  httplib::Server server;
  server.Get(R"(/item/(\d+)\.htm)", [&](const httplib::Request& request, auto& response) {
    const std::string& number = cases[std::stoul(request.matches[1])].number;
    response.set_content(
        "<html><head><meta charset=\"utf-8\"><title>T</title></head><script>"
        "var g = {itemId:\"" +
            number + "\",};</script></html>",
        "text/html; charset=utf-8");
  });
  const testing::RunningServer running(server);
  Collecting collecting({"item.example", "tmall.example", 20});
  std::vector<std::string> messages;
  std::vector<ItemEntry> rows;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string address = running.Address("/item/" + std::to_string(i) + ".htm");
    collecting.Run(CollectionMode::kSingleItem, address);
    if (cases[i].names_an_item) {
      rows.push_back({"T", "", address, cases[i].number});
    } else {
      messages.push_back(kItemNotRecognised);
    }
  }
  EXPECT_EQ(collecting.Messages(), messages);
  EXPECT_EQ(collecting.store.Rows(), rows);
}

TEST_F(ItemCollectorTest, AnItemPageThatCannotBeReadSaysSoAsTheShopModeDoes) {
  const testing::LoopbackSocket refusing = testing::LoopbackSocket::Refusing();
  ASSERT_NE(refusing.port(), 0);
  Collecting collecting(Settings());
  collecting.Run(CollectionMode::kSingleItem,
                 "http://127.0.0.1:" + std::to_string(refusing.port()) + "/item.htm?id=5");
  SandboxFaults failing;
  failing.first_failures = 3;
  failing.first_failure_status = 502;
  sandbox_.SetFaults(failing);
  const CatalogueItem& item = sandbox_.GetCatalogue().Shops()[0].items[0];
  collecting.Run(CollectionMode::kSingleItem,
                 "http://" + sandbox_.ItemPageHost() + "/item.htm?id=" + item.item_id);
  EXPECT_THAT(collecting.Messages(), ElementsAre("  宝贝页面读取失败，请检查网络后重试！\r\n",
                                                 "  宝贝页面读取失败，请检查网络后重试！\r\n"));
  EXPECT_EQ(collecting.store.RowCount(), 0);
}

TEST_F(ItemCollectorTest, SecureAddressesAreReadInEveryModeAsTheShopModeReadsThem) {
  const CatalogueItem& item = sandbox_.GetCatalogue().Shops()[1].items[2];
  const std::string address = "HTTPS://" + sandbox_.ItemPageHost() + "/item.htm?id=" + item.item_id;
  Collecting single(Settings());
  single.Run(CollectionMode::kSingleItem, address);
  EXPECT_THAT(single.store.Rows(),
              ElementsAre(ItemEntry{ListedTitle(item), "", address, item.item_id}));
  EXPECT_THAT(single.Messages(), IsEmpty());

  const std::size_t category = PickCategory(1, false);
  const std::string category_id =
      sandbox_.GetCatalogue().Shops()[1].categories[category].category_id;
  for (const std::string& form :
       {"search.htm?search=y&scid=" + category_id + "&x=1", "category-" + category_id + ".htm",
        "category-" + category_id + ".htm?searcy_type=item&scid=" + category_id + "&x=1"}) {
    SCOPED_TRACE(form);
    Collecting list(Settings());
    list.Run(CollectionMode::kList, "https://" + sandbox_.ShopHost(1) + "/" + form);
    EXPECT_EQ(Sorted(list.store.Rows()), ExpectedRows(1, category));
  }

  Collecting shop(Settings());
  shop.Run(CollectionMode::kShop, "https://" + sandbox_.ShopHost(2) + "/");
  EXPECT_EQ(Sorted(shop.store.Rows()), ExpectedRows(2, Catalogue::kWholeShop));
}

TEST_F(ItemCollectorTest, HostileTitlesEnterTheListDecodedAndSafeForTheListFile) {
  SandboxFaults faults;
  faults.hostile_titles = true;
  sandbox_.SetFaults(faults);
  // kHostileTitleHtml as the list holds it: separators full-width, breaks and control bytes
  // spaces, references decoded (the "||" they make full-width too).
  const std::string suffix = " 甲｜｜乙  丙 丁 戊 ｜｜  <己>";
  const Catalogue& catalogue = sandbox_.GetCatalogue();
  for (std::size_t shop = 0; shop < 4; ++shop) {
    SCOPED_TRACE(catalogue.Shops()[shop].name);
    Collecting collecting(Settings());
    collecting.Run(CollectionMode::kShop, ShopAddress(shop));
    std::vector<ItemEntry> expected = ExpectedRows(shop, Catalogue::kWholeShop);
    for (ItemEntry& row : expected) row.title += suffix;
    EXPECT_EQ(Sorted(collecting.store.Rows()), Sorted(expected));
  }
  const CatalogueItem& item = catalogue.Shops()[0].items[5];
  const std::string address = "http://" + sandbox_.ItemPageHost() + "/item.htm?id=" + item.item_id;
  Collecting single(Settings());
  single.Run(CollectionMode::kSingleItem, address);
  EXPECT_THAT(single.store.Rows(),
              ElementsAre(ItemEntry{ListedTitle(item) + suffix, "", address, item.item_id}));
}

TEST_F(ItemCollectorTest, AShopClaimingEndlessPagesStopsWhenPagesBringNothingNew) {
  SandboxFaults faults;
  faults.claimed_pages = 2147483647;
  sandbox_.SetFaults(faults);
  const std::size_t shop = 2;
  const std::size_t pages = sandbox_.GetCatalogue().PageCount(shop, Catalogue::kWholeShop);
  Collecting collecting(Settings());
  collecting.Run(CollectionMode::kShop, ShopAddress(shop));

  const std::vector<ItemEntry> expected = ExpectedRows(shop, Catalogue::kWholeShop);
  EXPECT_EQ(Sorted(collecting.store.Rows()), expected);
  const std::vector<std::string> lines = collecting.Messages();
  EXPECT_EQ(lines[1], PageRangeLine("2147483647"));
  EXPECT_EQ(lines[2], "  页码数 2147483647 超出上限，只读取前 10000 页！\r\n");
  EXPECT_EQ(collecting.CountMessages("  连续 5 页没有新的宝贝，后面的页码不再读取！\r\n"), 1);
  EXPECT_EQ(lines.back(), CollectionDoneLine(static_cast<int>(expected.size())));
  // The five empty pages in a row that ended the walk, those on their way when it ended, and
  // empty pages that came back while a slower reader still held a full one (up to four for each
  // such reader, as a fifth would have ended the walk): a few pages, not two thousand million.
  const std::size_t asked = PagesRequested(shop, "pageNum=").size();
  constexpr std::size_t kOtherReaders = ItemCollector::kReaderCount - 1;
  EXPECT_GE(asked, pages + 5);
  EXPECT_LE(asked, pages + 5 + kOtherReaders + kOtherReaders * 4);
  EXPECT_EQ(collecting.collector->Progress().page_count, static_cast<int>(asked));
}

TEST_F(ItemCollectorTest, AStopEndsTheWalkKeepsWhatWasFoundAndLaterPressesWork) {
  SandboxFaults faults;
  faults.latency_ms = 20;
  sandbox_.SetFaults(faults);
  Collecting collecting(Settings());
  collecting.state.SetCollectionMode(CollectionMode::kShop);
  collecting.collector->AddToList(ShopAddress(4));
  while (collecting.store.RowCount() == 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  collecting.collector->Stop();
  collecting.collector->WaitUntilIdle();
  const int found = collecting.store.RowCount();
  EXPECT_GT(found, 0);
  EXPECT_LT(found, static_cast<int>(sandbox_.GetCatalogue().Shops()[4].items.size()));

  sandbox_.SetFaults({});
  collecting.Run(CollectionMode::kShop, ShopAddress(2));
  EXPECT_EQ(collecting.store.RowCount(),
            found + static_cast<int>(sandbox_.GetCatalogue().Shops()[2].items.size()));
}

TEST_F(ItemCollectorTest, AStopDropsThePressesNotBegun) {
  SandboxFaults faults;
  faults.latency_ms = 200;
  sandbox_.SetFaults(faults);
  Collecting collecting(Settings());
  collecting.state.SetCollectionMode(CollectionMode::kShop);
  for (const std::size_t shop : {0, 1, 2}) collecting.collector->AddToList(ShopAddress(shop));
  collecting.collector->Stop();
  collecting.collector->WaitUntilIdle();
  EXPECT_EQ(collecting.store.RowCount(), 0);
  for (const RecordedRequest& request : sandbox_.Requests()) {
    EXPECT_EQ(request.host, sandbox_.ShopHost(0)) << "only the first press may have begun";
  }
}

TEST_F(ItemCollectorTest, BlankAddressOrNoModeDoesNothingAtAll) {
  Collecting collecting(Settings());
  for (const CollectionMode mode :
       {CollectionMode::kSingleItem, CollectionMode::kList, CollectionMode::kShop}) {
    collecting.Run(mode, "");
    collecting.Run(mode, "   ");
    collecting.Run(mode, "\u3000 \u3000");
  }
  collecting.Run(CollectionMode::kNone, ShopAddress(0));
  EXPECT_TRUE(collecting.collector->Idle());
  EXPECT_THAT(collecting.Messages(), IsEmpty());
  EXPECT_EQ(collecting.store.RowCount(), 0);
  EXPECT_TRUE(sandbox_.Requests().empty());
  EXPECT_EQ(collecting.state.shop_enumeration(), ShopEnumeration{});
}

TEST_F(ItemCollectorTest, HostileShopDoesNotHoldAReader) {
  Collecting collecting(Settings());
  collecting.Run(CollectionMode::kShop, "http://" + sandbox_.HostileShopHost() + "/");
  // Only the page of 100 000 links has items; the huge page, the trap and the noise have none.
  EXPECT_EQ(collecting.store.RowCount(), 100000);
  EXPECT_EQ(collecting.CountMessages("  线程："), 2 * static_cast<int>(kHostilePageCount));
  EXPECT_EQ(collecting.store.Row(0).page_address.rfind("http://" + sandbox_.ItemPageHost(), 0), 0u);
}

TEST_F(ItemCollectorTest, ModeChangeWhileReadersRunEmptiesTheLaterPages) {
  SandboxFaults faults;
  faults.latency_ms = 20;
  sandbox_.SetFaults(faults);
  const std::size_t shop = 4;
  const int pages =
      static_cast<int>(sandbox_.GetCatalogue().PageCount(shop, Catalogue::kWholeShop));
  Collecting collecting(Settings());
  collecting.state.SetCollectionMode(CollectionMode::kShop);
  collecting.collector->AddToList(ShopAddress(shop));
  while (collecting.CountMessages("  线程：") < 4)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  collecting.state.SetCollectionMode(CollectionMode::kSingleItem);
  collecting.collector->WaitUntilIdle();

  // Every page is still claimed and reported, but pages claimed afterwards are not fetched.
  EXPECT_EQ(
      collecting.CountMessages("  线程：1  正在") + collecting.CountMessages("  线程：2  正在") +
          collecting.CountMessages("  线程：3  正在") +
          collecting.CountMessages("  线程：4  正在") + collecting.CountMessages("  线程：5  正在"),
      pages);
  const std::size_t fetched = PagesRequested(shop, "pageNum=").size();
  EXPECT_LT(fetched, static_cast<std::size_t>(pages));
  EXPECT_GT(collecting.store.RowCount(), 0);
  EXPECT_LE(collecting.store.RowCount(), static_cast<int>(fetched * Catalogue::kItemsPerPage));
}

TEST_F(ItemCollectorTest, SecondPressRestartsTheEnumerationWithFiveMoreReaders) {
  SandboxFaults faults;
  faults.latency_ms = 20;
  sandbox_.SetFaults(faults);
  Collecting collecting(Settings());
  collecting.state.SetCollectionMode(CollectionMode::kShop);
  collecting.collector->AddToList(ShopAddress(4));
  while (collecting.CountMessages("  线程：") < 4)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  collecting.collector->AddToList(ShopAddress(2));
  collecting.collector->WaitUntilIdle();

  // The second shop is read whole, each of its pages once; the first stops part-way.
  const std::vector<ItemEntry> rows = collecting.store.Rows();
  for (const ItemEntry& expected : ExpectedRows(2, Catalogue::kWholeShop)) {
    EXPECT_EQ(std::count(rows.begin(), rows.end(), expected), 1) << expected.item_id;
  }
  EXPECT_EQ(PagesRequested(2, "pageNum=").size(),
            sandbox_.GetCatalogue().PageCount(2, Catalogue::kWholeShop));
  EXPECT_LT(PagesRequested(4, "pageNum=").size(),
            sandbox_.GetCatalogue().PageCount(4, Catalogue::kWholeShop));
  EXPECT_THAT(collecting.Messages(),
              Contains(PageRangeLine(
                  std::to_string(sandbox_.GetCatalogue().PageCount(2, Catalogue::kWholeShop)))));
}

TEST_F(ItemCollectorTest, CollectingAShopAgainAddsNoItemTwice) {
  const std::size_t shop = 2;
  const std::vector<ItemEntry> expected = ExpectedRows(shop, Catalogue::kWholeShop);
  const int items = static_cast<int>(expected.size());
  const std::string done =
      "  宝贝下载完成 【共提取了：  " + std::to_string(items) + "  个宝贝】\r\n";

  Collecting twice(Settings());
  twice.Run(CollectionMode::kShop, ShopAddress(shop));
  twice.Run(CollectionMode::kShop, ShopAddress(shop));
  EXPECT_EQ(Sorted(twice.store.Rows()), expected);
  EXPECT_EQ(twice.collector->Progress().items_found, items);
  EXPECT_EQ(twice.CountMessages("  宝贝已在列表中，未重复添加："), items);
  EXPECT_EQ(twice.Messages().back(), done);

  // Two presses at once: the readers of both add the same items at the same time.
  Collecting at_once(Settings());
  at_once.state.SetCollectionMode(CollectionMode::kShop);
  at_once.collector->AddToList(ShopAddress(shop));
  at_once.collector->AddToList(ShopAddress(shop));
  at_once.collector->WaitUntilIdle();
  EXPECT_EQ(Sorted(at_once.store.Rows()), expected);
  EXPECT_EQ(at_once.collector->Progress().items_found, items);

  // A category, then its whole shop: the shop adds only the items the category did not hold.
  const std::size_t category = PickCategory(shop, false);
  const CatalogueCategory& entry = sandbox_.GetCatalogue().Shops()[shop].categories[category];
  Collecting category_first(Settings());
  category_first.Run(CollectionMode::kList, "http://" + sandbox_.ShopHost(shop) +
                                                "/search.htm?search=y&scid=" + entry.category_id +
                                                "&viewType=grid");
  ASSERT_EQ(category_first.store.RowCount(), static_cast<int>(entry.items.size()));
  category_first.Run(CollectionMode::kShop, ShopAddress(shop));
  EXPECT_EQ(Sorted(category_first.store.Rows()), expected);
  EXPECT_EQ(category_first.CountMessages("  宝贝已在列表中，未重复添加："),
            static_cast<int>(entry.items.size()));
  EXPECT_EQ(category_first.Messages().back(), done);
}

// A shop of our own: two UTF-8 pages that both list the same item, with a zero byte inside.
class OwnShop {
 public:
  OwnShop() {
    server_.Get("/search.htm", [](const httplib::Request& request, httplib::Response& response) {
      const std::string page =
          request.has_param("pageNum") ? request.get_param_value("pageNum") : "1";
      std::string body =
          "<html><head><meta charset=\"utf-8\"><title>店</title></head><body>"
          "<span class=\"page-info\">" +
          page + "/2</span>排序";
      body += '\0';
      body +=
          "<a class=\"item-name\" href=\"http://x/item.htm?id=777\" target=\"_blank\">同一件 ✓</a>"
          "<span class=\"c-price\">7.70</span> 到第</body></html>";
      response.set_content(body, "text/html; charset=utf-8");
    });
    running_.emplace(server_);
  }
  std::string Address() const { return running_->Address("/"); }

 private:
  httplib::Server server_;
  std::optional<testing::RunningServer> running_;
};

TEST(ItemCollectorOwnShopTest, SameItemOnTwoPagesIsAddedOnceFromUtfEightPages) {
  OwnShop shop;
  Collecting collecting({"item.example", "tmall.example", 20});
  collecting.Run(CollectionMode::kShop, shop.Address());
  const ItemEntry row{"同一件 ✓", "7.70", "http://item.example/item.htm?id=777", "777"};
  EXPECT_THAT(collecting.store.Rows(), ElementsAre(row));
  EXPECT_EQ(collecting.collector->Progress().pages_read, 2);
  EXPECT_EQ(collecting.collector->Progress().page_count, 2);
  EXPECT_EQ(collecting.collector->Progress().items_found, 1);
  EXPECT_EQ(collecting.CountMessages("  宝贝已在列表中，未重复添加：同一件 ✓（777）\r\n"), 1);
  // Both pages report the list as it is: one row.
  EXPECT_EQ(collecting.CountMessages("  线程："), 4);
  for (const std::string& line : collecting.Messages()) {
    if (line.find("读取成功") != std::string::npos) {
      EXPECT_TRUE(line.ends_with("  读取成功，成功提取了：  1  个宝贝\r\n")) << line;
    }
  }
}

// A shop whose result pages (not its first page) are held until the test lets them go, so a
// test can press again while every reader waits for a page of this shop. Page p lists one item,
// numbered `first_item` + p.
class HeldShop {
 public:
  explicit HeldShop(int page_count, int first_item = 0) {
    server_.Get("/search.htm", [this, page_count, first_item](const httplib::Request& request,
                                                              httplib::Response& response) {
      std::string body = "<html><head><meta charset=\"utf-8\"></head><body>共搜索到<span>" +
                         std::to_string(page_count) +
                         "</span>个符合条件的商品。<span class=\"page-info\">1/" +
                         std::to_string(page_count) + "</span>排序";
      if (request.has_param("pageNum")) {
        const std::string page = request.get_param_value("pageNum");
        std::unique_lock lock(mutex_);
        pages_.push_back(std::stoi(page));
        changed_.notify_all();
        changed_.wait(lock, [this] { return released_; });
        body += "<a class=\"item-name\" href=\"http://x/item.htm?id=" +
                std::to_string(first_item + std::stoi(page)) + "\" target=\"_blank\">件" + page +
                "</a><span class=\"c-price\">1.00</span>";
      }
      response.set_content(body + "到第</body></html>", "text/html; charset=utf-8");
    });
    running_.emplace(server_);
  }
  ~HeldShop() {
    Release();
    running_.reset();
  }

  std::string Address() const { return running_->Address("/"); }

  void WaitForPagesAsked(std::size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return pages_.size() >= count; });
  }
  void Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }
  std::vector<int> PagesAsked() {
    std::lock_guard lock(mutex_);
    std::vector<int> pages = pages_;
    std::sort(pages.begin(), pages.end());
    return pages;
  }

 private:
  httplib::Server server_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<int> pages_;
  bool released_ = false;
  std::optional<testing::RunningServer> running_;
};

// A shop of four result pages: page 1 holds an item, page 2 always answers 503, page 3 is always
// cut off, page 4 answers 404 with a page of no items.
class FailingPagesShop {
 public:
  FailingPagesShop() {
    server_.Get("/search.htm", [this](const httplib::Request& request,
                                      httplib::Response& response) {
      const int page =
          request.has_param("pageNum") ? std::stoi(request.get_param_value("pageNum")) : 0;
      {
        std::lock_guard lock(mutex_);
        ++asked_[page];
      }
      std::string body =
          "<html><head><meta "
          "charset=\"utf-8\"></head><body>共搜索到<span>4</span>个符合条件的商品。"
          "<span class=\"page-info\">1/4</span>排序";
      if (page == 1) {
        body +=
            "<a class=\"item-name\" href=\"http://x/item.htm?id=41\" target=\"_blank\">件</a>"
            "<span class=\"c-price\">1.00</span>";
      }
      body += "到第</body></html>";
      if (page == 2) response.status = 503;
      if (page == 4) response.status = 404;
      if (page == 3) {
        response.set_content_provider(
            1024, "text/html", [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
        return;
      }
      response.set_content(body, "text/html; charset=utf-8");
    });
    running_.emplace(server_);
  }

  std::string Address() const { return running_->Address("/"); }
  int Asked(int page) {
    std::lock_guard lock(mutex_);
    return asked_[page];
  }

 private:
  httplib::Server server_;
  std::mutex mutex_;
  std::map<int, int> asked_;  // by page number, 0 for the first page
  std::optional<testing::RunningServer> running_;
};

TEST(ItemCollectorFailingPagesTest, APageThatStillFailsSaysSoAndTheRestIsRead) {
  FailingPagesShop shop;
  Collecting collecting({"item.example", "tmall.example", 20});
  collecting.Run(CollectionMode::kShop, shop.Address());

  EXPECT_THAT(collecting.store.Rows(),
              ElementsAre(ItemEntry{"件", "1.00", "http://item.example/item.htm?id=41", "41"}));
  EXPECT_EQ(shop.Asked(0), 1);
  EXPECT_EQ(shop.Asked(1), 1);
  EXPECT_EQ(shop.Asked(2), 3);
  EXPECT_EQ(shop.Asked(3), 3);
  EXPECT_EQ(shop.Asked(4), 1) << "a 4xx is not asked again";
  std::vector<std::string> failed;
  int read = 0;
  for (const std::string& line : collecting.Messages()) {
    if (line.find("  读取成功，成功提取了：  ") != std::string::npos) ++read;
    // After "  线程：N", which is 12 bytes.
    if (line.find("  读取失败") != std::string::npos) failed.push_back(line.substr(12));
  }
  std::sort(failed.begin(), failed.end());
  EXPECT_THAT(failed, ElementsAre("  读取失败，第：  2 页无法读取，已跳过！\r\n",
                                  "  读取失败，第：  3 页无法读取，已跳过！\r\n"));
  EXPECT_EQ(read, 2);
  EXPECT_EQ(collecting.Messages().back(), "  宝贝下载完成 【共提取了：  1  个宝贝】\r\n");
  EXPECT_EQ(collecting.collector->Progress().pages_read, 4);
}

TEST(ItemCollectorEndlessShopTest, NoWalkGoesPastTheMostResultPages) {
  HeldShop endless(2147483647);
  endless.Release();
  CollectorSettings settings{"item.example", "tmall.example", 20};
  settings.most_result_pages = 30;
  Collecting collecting(settings);
  collecting.Run(CollectionMode::kShop, endless.Address());
  EXPECT_EQ(endless.PagesAsked().size(), 30u);
  EXPECT_EQ(collecting.store.RowCount(), 30);
  EXPECT_THAT(collecting.Messages(),
              Contains("  页码数 2147483647 超出上限，只读取前 30 页！\r\n"));
}

TEST(ItemCollectorSecondPressTest, PagesOfTheFirstPressReportThePageCountOfTheMoment) {
  HeldShop first(10);
  HeldShop second(2, 100);
  second.Release();
  Collecting collecting({"item.example", "tmall.example", 20});
  collecting.state.SetCollectionMode(CollectionMode::kShop);
  collecting.collector->AddToList(first.Address());
  first.WaitForPagesAsked(ItemCollector::kReaderCount);
  collecting.collector->AddToList(second.Address());
  while (collecting.CountMessages("  宝贝下载完成") == 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  first.Release();
  collecting.collector->WaitUntilIdle();

  // The five pages of the first shop were claimed of 10 but are reported after the second
  // press made the count 2.
  int reading_lines = 0;
  for (const std::string& line : collecting.Messages()) {
    if (line.find("  正在读取宝贝列表 第：  ") == std::string::npos) continue;
    ++reading_lines;
    EXPECT_TRUE(line.ends_with(" /2 页\r\n")) << line;
  }
  EXPECT_EQ(reading_lines, ItemCollector::kReaderCount + 2);
  EXPECT_EQ(collecting.store.RowCount(), ItemCollector::kReaderCount + 2);
}

TEST(ItemCollectorSecondPressTest, RefusedPressLeavesTheRunningEnumerationAlone) {
  HeldShop shop(7);
  HeldShop empty(0);
  Collecting collecting({"item.example", "tmall.example", 20});
  collecting.state.SetCollectionMode(CollectionMode::kShop);
  collecting.collector->AddToList(shop.Address());
  shop.WaitForPagesAsked(ItemCollector::kReaderCount);
  // An item page's host, then a shop without pages: neither takes the readers elsewhere.
  collecting.collector->AddToList("http://item.example/item.htm?id=1");
  collecting.collector->AddToList(empty.Address());
  while (collecting.CountMessages(kShopHasNoItems) == 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  shop.Release();
  collecting.collector->WaitUntilIdle();

  EXPECT_EQ(shop.PagesAsked(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_THAT(empty.PagesAsked(), IsEmpty());
  EXPECT_EQ(collecting.store.RowCount(), 7);
  EXPECT_EQ(collecting.CountMessages(kShopAddressWrong), 1);
}

}  // namespace
}  // namespace pelmora

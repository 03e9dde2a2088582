#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/utf8_path.h"
#include "collect_fixture.h"
#include "listio/list_file.h"
#include "sandbox/catalogue.h"
#include "sandbox/sandbox.h"
#include "support/temporary_folder.h"
#include "text/encoding.h"

namespace pelmora {
namespace {

using testing::CliProcess;
using ::testing::HasSubstr;
using testing::ReadFile;

TEST_F(CollectCommandTest, CallsAccumulateInTheListFile) {
  const CatalogueShop& shop = sandbox_.GetCatalogue().Shops()[2];
  const CliResult first = Cli({"collect", "--mode", "shop", "--list", PathUtf8(list_),
                               "http://" + sandbox_.ShopHost(2) + "/"});
  ASSERT_EQ(first.exit_code, 0) << first.err;
  EXPECT_THAT(first.err,
              HasSubstr("  共搜索到：" + std::to_string(shop.items.size()) + " 个商品\r\n"));
  EXPECT_THAT(first.err, HasSubstr("  宝贝下载完成 【共提取了：  " +
                                   std::to_string(shop.items.size()) + "  个宝贝】\r\n"));
  const std::vector<ItemEntry> after_shop = ListRows();
  ASSERT_EQ(after_shop.size(), shop.items.size());

  const CatalogueItem& one = sandbox_.GetCatalogue().Shops()[0].items[0];
  const CatalogueItem& two = sandbox_.GetCatalogue().Shops()[3].items[1];
  const std::string item_base = "http://" + sandbox_.ItemPageHost() + "/item.htm?id=";
  const CliResult second = Cli({"collect", "--list", PathUtf8(list_), "--mode", "item",
                                item_base + one.item_id, item_base + two.item_id});
  ASSERT_EQ(second.exit_code, 0) << second.err;
  EXPECT_THAT(second.out, HasSubstr("2 items added"));

  const std::vector<ItemEntry> rows = ListRows();
  ASSERT_EQ(rows.size(), shop.items.size() + 2);
  EXPECT_TRUE(std::equal(after_shop.begin(), after_shop.end(), rows.begin()));
  EXPECT_EQ(rows[rows.size() - 2],
            (ItemEntry{ListedTitle(one), "", item_base + one.item_id, one.item_id}));
  EXPECT_EQ(rows.back(), (ItemEntry{ListedTitle(two), "", item_base + two.item_id, two.item_id}));
}

TEST_F(CollectCommandTest, AShopWhosePagesFailOnceIsReadWhole) {
  SandboxFaults faults;
  faults.first_failures = 1;
  faults.first_failure_routes = {"shop"};
  sandbox_.SetFaults(faults);
  const CatalogueShop& shop = sandbox_.GetCatalogue().Shops()[1];
  const CliResult result = Cli({"collect", "--mode", "shop", "--list", PathUtf8(list_),
                                "http://" + sandbox_.ShopHost(1) + "/"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_THAT(result.err, HasSubstr("  宝贝下载完成 【共提取了：  " +
                                    std::to_string(shop.items.size()) + "  个宝贝】\r\n"));
  EXPECT_THAT(result.err, ::testing::Not(HasSubstr("读取失败")));
  EXPECT_EQ(ListRows().size(), shop.items.size());
}

TEST_F(CollectCommandTest, CollectingAShopTwiceListsEachItemOnce) {
  const CatalogueShop& shop = sandbox_.GetCatalogue().Shops()[2];
  const std::string address = "http://" + sandbox_.ShopHost(2) + "/";
  const std::string count = std::to_string(shop.items.size());
  const CliResult first = Cli({"collect", "--mode", "shop", "--list", PathUtf8(list_), address});
  ASSERT_EQ(first.exit_code, 0) << first.err;
  EXPECT_THAT(first.out, HasSubstr(count + " items added, " + count + " in "));
  const std::vector<ItemEntry> after_first = ListRows();

  const CliResult second = Cli({"collect", "--mode", "shop", "--list", PathUtf8(list_), address});
  ASSERT_EQ(second.exit_code, 0) << second.err;
  EXPECT_THAT(second.out, HasSubstr("0 items added, " + count + " in "));
  EXPECT_THAT(second.err, HasSubstr("  宝贝下载完成 【共提取了：  " + count + "  个宝贝】\r\n"));
  EXPECT_THAT(second.err, HasSubstr("  宝贝已在列表中，未重复添加：" + ListedTitle(shop.items[0]) +
                                    "（" + shop.items[0].item_id + "）\r\n"));
  EXPECT_EQ(ListRows(), after_first);
}

// Lines that are no rows are named, collected around and saved again as they were.
TEST_F(CollectCommandTest, AListFileWithLinesThatAreNotRowsIsCollectedIntoAndKeepsThem) {
  const std::string note = Utf8ToGbk("# 我的备注：明天再采集");
  const std::string long_line = std::string(10000, 'x');
  testing::WriteFile(list_, Utf8ToGbk("宝贝||1||1.00||http://x/item.htm?id=1\r\n"
                                      "\r\n") +
                                note + "\r\n" +
                                Utf8ToGbk("宝贝||2||2.00||http://x/item.htm?id=2\r\n") +
                                "a||b||c\r\n" + long_line + "\r\n");
  const CliResult result = Cli({"collect", "--mode", "shop", "--list", PathUtf8(list_),
                                "http://" + sandbox_.ShopHost(2) + "/"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_THAT(result.err,
              HasSubstr("  列表文件中有 3 行无法读取（第 3、5、6 行），保存列表时原样保留\r\n"));
  const std::size_t items = sandbox_.GetCatalogue().Shops()[2].items.size();
  EXPECT_THAT(result.out, HasSubstr(std::to_string(items) + " items added, " +
                                    std::to_string(items + 2) + " in "));
  const std::string saved = ReadFile(list_);
  EXPECT_TRUE(saved.ends_with(note + "\r\na||b||c\r\n" + long_line + "\r\n"));
  EXPECT_EQ(ListRows().size(), items + 2);

  // Collected again, the lines are still there, once.
  const CliResult again = Cli({"collect", "--mode", "shop", "--list", PathUtf8(list_),
                               "http://" + sandbox_.ShopHost(2) + "/"});
  ASSERT_EQ(again.exit_code, 0) << again.err;
  EXPECT_EQ(ReadFile(list_), saved);
}

// Titles holding the list file's separator, line breaks, control and zero bytes read back whole:
// as many rows as were collected, and a job over them takes every one.
TEST_F(CollectCommandTest, HostileTitlesLeaveTheListWhole) {
  SandboxFaults faults;
  faults.hostile_titles = true;
  sandbox_.SetFaults(faults);
  const std::size_t items = sandbox_.GetCatalogue().Shops()[2].items.size();
  const CliResult collected = Cli({"collect", "--mode", "shop", "--list", PathUtf8(list_),
                                   "http://" + sandbox_.ShopHost(2) + "/"});
  ASSERT_EQ(collected.exit_code, 0) << collected.err;
  EXPECT_THAT(collected.out, HasSubstr(std::to_string(items) + " items added"));
  const ListFileContent read = ReadListFile(ReadFile(list_));
  EXPECT_EQ(read.rows.size(), items);
  EXPECT_TRUE(read.unreadable_lines.empty());
  for (const ItemEntry& row : read.rows) {
    EXPECT_TRUE(row.title.ends_with(" 甲｜｜乙  丙 丁 戊 ｜｜  <己>")) << row.title;
  }
  // A second collect takes the list as it is, and so does a job.
  const CliResult again = Cli({"collect", "--mode", "shop", "--list", PathUtf8(list_),
                               "http://" + sandbox_.ShopHost(2) + "/"});
  ASSERT_EQ(again.exit_code, 0) << again.err;
  EXPECT_THAT(again.out, HasSubstr("0 items added, " + std::to_string(items) + " in "));
  const CliResult generated =
      Cli({"generate", "--list", PathUtf8(list_), "--out", PathUtf8(run_dir_ / "package.csv")});
  EXPECT_THAT(generated.out, HasSubstr("下载总数： " + std::to_string(items) + "\n"));
}

// A shop that claims pages without end is walked as far as its items go.
TEST_F(CollectCommandTest, AShopClaimingEndlessPagesEnds) {
  SandboxFaults faults;
  faults.claimed_pages = 2147483647;
  sandbox_.SetFaults(faults);
  const CliResult result = Cli({"collect", "--mode", "shop", "--list", PathUtf8(list_),
                                "http://" + sandbox_.ShopHost(2) + "/"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_THAT(result.err, HasSubstr("  连续 5 页没有新的宝贝，后面的页码不再读取！\r\n"));
  EXPECT_EQ(ListRows().size(), sandbox_.GetCatalogue().Shops()[2].items.size());
}

// Ctrl-C stops the readers and saves what they found, as generate keeps what is finished.
TEST_F(CollectCommandTest, CtrlCSavesTheItemsFoundSoFar) {
  SandboxFaults slow;
  slow.latency_ms = 50;
  sandbox_.SetFaults(slow);
  CliProcess cli({"--run-dir", PathUtf8(run_dir_.path()), "collect", "--mode", "shop", "--list",
                  PathUtf8(list_), "http://" + sandbox_.ShopHost(4) + "/"},
                 run_dir_.path());
  // Interrupted once some pages are in.
  for (int i = 0; i < 3000 && cli.Stderr().find("读取成功") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  cli.Interrupt();
  EXPECT_EQ(cli.Wait(), 0) << cli.Stderr();
  EXPECT_THAT(cli.Stderr(),
              HasSubstr("pelmora-cli: stopped by Ctrl-C; the items found so far are saved\n"));
  const std::size_t saved = ListRows().size();
  EXPECT_GT(saved, 0u);
  EXPECT_LT(saved, sandbox_.GetCatalogue().Shops()[4].items.size());
  EXPECT_THAT(cli.Stdout(), HasSubstr(std::to_string(saved) + " items added"));
}

TEST_F(CollectCommandTest, NothingFoundStillSucceeds) {
  const CliResult result = Cli({"collect", "--mode", "list", "--list", PathUtf8(list_),
                                "http://" + sandbox_.ShopHost(0) + "/search.htm?scid=1"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_THAT(result.err, HasSubstr("  分类地址输入不正确，未识别到宝贝！\r\n"));
  EXPECT_TRUE(std::filesystem::exists(list_));
  EXPECT_TRUE(ListRows().empty());
}

TEST_F(CollectCommandTest, BadArgumentsExitWithTwo) {
  const std::string list = PathUtf8(list_);
  const std::vector<std::vector<std::string>> cases = {
      {"collect"},
      {"collect", "--mode", "shop", "--list", list},
      {"collect", "--mode", "all", "--list", list, "http://a/"},
      {"collect", "--mode", "shop", "http://a/"},
      {"collect", "--list", list, "http://a/"},
      {"collect", "--mode", "shop", "--list", list, "--fast", "http://a/"},
      {"collect", "--mode", "shop", "--list"},
  };
  for (const auto& words : cases) {
    const CliResult result = Cli(words);
    EXPECT_EQ(result.exit_code, 2) << words.size();
    EXPECT_THAT(result.err, HasSubstr("usage: pelmora-cli"));
  }
  EXPECT_FALSE(std::filesystem::exists(list_));
  EXPECT_EQ(sandbox_.RequestCount("shop"), 0u);
}

TEST_F(CollectCommandTest, UnreadableOrUnwritableListExitsWithOne) {
  const std::string shop = "http://" + sandbox_.ShopHost(2) + "/";
  const CliResult unreadable =
      Cli({"collect", "--mode", "shop", "--list", PathUtf8(run_dir_.path()), shop});
  EXPECT_EQ(unreadable.exit_code, 1);
  EXPECT_THAT(unreadable.err, HasSubstr("cannot read"));
  const CliResult unwritable =
      Cli({"collect", "--mode", "shop", "--list", PathUtf8(run_dir_ / "missing/list.txt"), shop});
  EXPECT_EQ(unwritable.exit_code, 1);
  EXPECT_THAT(unwritable.err, HasSubstr("cannot write"));
  // Neither read a page.
  EXPECT_EQ(sandbox_.RequestCount("shop"), 0u);
}

}  // namespace
}  // namespace pelmora

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_process.h"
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
using testing::TemporaryFolder;

struct CliResult {
  int exit_code = -1;
  std::string out;
  std::string err;
};

class CollectCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sandbox_.Start());
    ASSERT_TRUE(sandbox_.WriteRunDirectory(run_dir_.path()));
  }

  // Runs the built pelmora-cli with the sandbox's run directory.
  CliResult Cli(const std::vector<std::string>& words) {
    std::vector<std::string> args = {"--run-dir", run_dir_.path().string()};
    args.insert(args.end(), words.begin(), words.end());
    CliProcess cli(args, run_dir_.path());
    const int exit_code = cli.Wait();
    return {exit_code, cli.Stdout(), cli.Stderr()};
  }

  std::vector<ItemEntry> ListRows() const { return ParseListFile(ReadFile(list_)); }

  Sandbox sandbox_;
  TemporaryFolder run_dir_;
  std::filesystem::path list_ = run_dir_ / "list.txt";
};

TEST_F(CollectCommandTest, CallsAccumulateInTheListFile) {
  const CatalogueShop& shop = sandbox_.GetCatalogue().Shops()[2];
  const CliResult first = Cli({"collect", "--mode", "shop", "--list", list_.string(),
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
  const CliResult second = Cli({"collect", "--list", list_.string(), "--mode", "item",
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
  const CliResult result = Cli({"collect", "--mode", "shop", "--list", list_.string(),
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
  const CliResult first = Cli({"collect", "--mode", "shop", "--list", list_.string(), address});
  ASSERT_EQ(first.exit_code, 0) << first.err;
  EXPECT_THAT(first.out, HasSubstr(count + " items added, " + count + " in "));
  const std::vector<ItemEntry> after_first = ListRows();

  const CliResult second = Cli({"collect", "--mode", "shop", "--list", list_.string(), address});
  ASSERT_EQ(second.exit_code, 0) << second.err;
  EXPECT_THAT(second.out, HasSubstr("0 items added, " + count + " in "));
  EXPECT_THAT(second.err, HasSubstr("  宝贝下载完成 【共提取了：  " + count + "  个宝贝】\r\n"));
  EXPECT_THAT(second.err, HasSubstr("  宝贝已在列表中，未重复添加：" + ListedTitle(shop.items[0]) +
                                    "（" + shop.items[0].item_id + "）\r\n"));
  EXPECT_EQ(ListRows(), after_first);
}

TEST_F(CollectCommandTest, AListFileWithLinesThatAreNotRowsIsLeftAlone) {
  const std::string bytes = Utf8ToGbk(
      "宝贝||1||1.00||http://x/item.htm?id=1\r\n"
      "\r\n"
      "# 我的备注：明天再采集\r\n"
      "宝贝||2||2.00||http://x/item.htm?id=2\r\n"
      "a||b||c\r\n");
  testing::WriteFile(list_, bytes);
  const CliResult result = Cli({"collect", "--mode", "shop", "--list", list_.string(),
                                "http://" + sandbox_.ShopHost(2) + "/"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err, "pelmora-cli: line 3 of the list file " + list_.string() +
                            " is not an item row (title||id||price||address); nothing was "
                            "changed: # 我的备注：明天再采集\n");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(ReadFile(list_), bytes);
  EXPECT_EQ(sandbox_.RequestCount("shop"), 0u);

  // A very long line is named by its start.
  testing::WriteFile(list_, Utf8ToGbk(std::string(10000, 'x') + "\r\n"));
  const CliResult long_line = Cli({"collect", "--mode", "shop", "--list", list_.string(),
                                   "http://" + sandbox_.ShopHost(2) + "/"});
  EXPECT_EQ(long_line.exit_code, 1);
  EXPECT_THAT(long_line.err, HasSubstr("changed: " + std::string(80, 'x') + "…\n"));
}

TEST_F(CollectCommandTest, NothingFoundStillSucceeds) {
  const CliResult result = Cli({"collect", "--mode", "list", "--list", list_.string(),
                                "http://" + sandbox_.ShopHost(0) + "/search.htm?scid=1"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_THAT(result.err, HasSubstr("  分类地址输入不正确，未识别到宝贝！\r\n"));
  EXPECT_TRUE(std::filesystem::exists(list_));
  EXPECT_TRUE(ListRows().empty());
}

TEST_F(CollectCommandTest, BadArgumentsExitWithTwo) {
  const std::string list = list_.string();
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
      Cli({"collect", "--mode", "shop", "--list", run_dir_.path().string(), shop});
  EXPECT_EQ(unreadable.exit_code, 1);
  EXPECT_THAT(unreadable.err, HasSubstr("cannot read"));
  const CliResult unwritable =
      Cli({"collect", "--mode", "shop", "--list", (run_dir_ / "missing/list.txt").string(), shop});
  EXPECT_EQ(unwritable.exit_code, 1);
  EXPECT_THAT(unwritable.err, HasSubstr("cannot write"));
  // Neither read a page.
  EXPECT_EQ(sandbox_.RequestCount("shop"), 0u);
}

}  // namespace
}  // namespace pelmora

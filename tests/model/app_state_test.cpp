/*
 * Checks the state that page readers share: claims hand out page numbers from 1 up to the
 * enumerated count, one reader per page, until none is left or the claims are ended early. Also
 * checks the mode texts and how a save path is split.
 */
#include "model/app_state.h"

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "support/platform_rules.h"

namespace pelmora {
namespace {

TEST(AppState, FiveReadersClaimEveryPageExactlyOnce) {
  AppState state;
  state.SetCollectionMode(CollectionMode::kShop);
  state.SetShopEnumeration({"shop.example", "", 0, 200, 0});
  std::mutex mutex;
  // A multiset, so that a page claimed twice shows as a count of 2 instead of vanishing.
  std::multiset<int> claimed;
  {
    std::vector<std::jthread> readers;
    for (int n = 0; n < 5; ++n) {
      readers.emplace_back([&] {
        // An empty claim is the readers' only signal to stop.
        while (const auto claim = state.ClaimPage()) {
          EXPECT_EQ(claim->mode, CollectionMode::kShop);
          EXPECT_EQ(claim->shop_host, "shop.example");
          EXPECT_EQ(claim->page_count, 200);
          std::lock_guard lock(mutex);
          claimed.insert(claim->page);
        }
      });
    }
  }
  ASSERT_EQ(claimed.size(), 200u);
  for (int page = 1; page <= 200; ++page) EXPECT_EQ(claimed.count(page), 1u) << page;
  EXPECT_TRUE(state.AllPagesClaimed());
}

TEST(AppState, EndingTheClaimsLeavesNoPageToClaim) {
  AppState state;
  state.SetCollectionMode(CollectionMode::kShop);
  // The largest int as page count: two claims cannot come near it, so only ending the claims can
  // finish the job.
  state.SetShopEnumeration({"shop.example", "", 0, 2147483647, 0});
  ASSERT_TRUE(state.ClaimPage());
  ASSERT_TRUE(state.ClaimPage());
  EXPECT_FALSE(state.AllPagesClaimed());
  // Ending returns the number of pages already claimed and lowers the page count to it, which is
  // why the state then counts as fully claimed.
  EXPECT_EQ(state.EndPageClaims(), 2);
  EXPECT_TRUE(state.AllPagesClaimed());
  EXPECT_FALSE(state.ClaimPage());
  EXPECT_EQ(state.shop_enumeration().page_count, 2);
}

TEST(AppState, ModeTextsAndSavePath) {
  EXPECT_EQ(CollectionModeText(CollectionMode::kNone), "");
  EXPECT_EQ(CollectionModeText(CollectionMode::kSingleItem), "单品");
  EXPECT_EQ(CollectionModeText(CollectionMode::kList), "列表");
  EXPECT_EQ(CollectionModeText(CollectionMode::kShop), "店铺");

  AppState state;
  EXPECT_FALSE(state.ClaimPage());
  state.SetSavePath(testing::Native("/data/out/csv1419000000.csv"));
  // The folder keeps its trailing separator and the name loses its extension.
  EXPECT_EQ(state.save_target(), (SaveTarget{testing::Native("/data/out/"), "csv1419000000"}));
}

}  // namespace
}  // namespace pelmora

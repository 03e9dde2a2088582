/*
 * Builds a made-up set of shops, categories and items from one seed, then answers lookups on it.
 * The constructor draws ids, titles and prices from a single generator and afterwards indexes the
 * items by id. The const methods only read what it built, and the item pointers they hand out
 * point into shops_, so they last no longer than the catalogue. The title functions at the end
 * give the forms an item's title takes on a page and in a collected row.
 */
#include "sandbox/catalogue.h"

#include <algorithm>
#include <array>
#include <random>
#include <set>

#include "text/encoding.h"
#include "text/text_cuts.h"

namespace pelmora {
namespace {

// categories must be above zero, as the random choice of a category divides by it; with fewer
// items than categories, the last categories stay empty.
struct ShopPlan {
  const char* name;
  ShopLayout layout;
  bool page_info_in_span;
  std::size_t items;
  std::size_t categories;
};

// One shop per layout, plus a large one with more than one hundred result pages.
constexpr std::array<ShopPlan, 5> kShopPlans = {{
    {"云朵小铺", ShopLayout::kOrdinary, true, 230, 6},
    {"青柠旺铺", ShopLayout::kWangpu, false, 170, 5},
    {"街角杂货", ShopLayout::kShopStreet, true, 95, 4},
    {"天青旗舰店", ShopLayout::kNewTmall, false, 310, 6},
    {"万象百货", ShopLayout::kWangpu, true, Catalogue::kLargeShopItems, 12},
}};

// The lengths of this list and the next enter the random choice, so adding a word changes the
// titles a seed gives.
constexpr std::array<const char*, 12> kAdjectives = {"2014新款", "韩版", "纯棉", "加厚",
                                                     "修身",     "复古", "包邮", "正品",
                                                     "简约",     "时尚", "秋冬", "夏季"};
constexpr std::array<const char*, 12> kNouns = {"连衣裙", "T恤",    "牛仔裤", "羽绒服",
                                                "运动鞋", "双肩包", "保温杯", "台灯",
                                                "围巾",   "手机壳", "茶叶",   "蜂蜜"};
constexpr std::array<const char*, 8> kCategoryNames = {
    "新品上架", "热卖推荐", "女装", "男装", "鞋包配饰", "家居日用", "食品茶饮", "特价清仓"};

// Titles that put the record building's clean-up rules and the GBK conversion to work.
constexpr std::array<const char*, 8> kAwkwardParts = {" 买一送一&赠品", " 5*10cm",   " 红|蓝",
                                                      " <限量>",        " 真的吗?",  " Rock'n'Roll",
                                                      " 한국 스타일",   " 冬季🔥热卖"};

// Pads the cents to two digits: 1205 gives "12." with a rest of 5, hence "12.05".
std::string PriceText(std::uint64_t cents) {
  std::string text = std::to_string(cents / 100) + ".";
  const std::uint64_t rest = cents % 100;
  if (rest < 10) text += "0";
  return text + std::to_string(rest);
}

}  // namespace

// The generator is shared by all shops, so one more draw anywhere shifts the values drawn after
// it.
Catalogue::Catalogue(std::uint64_t seed, std::size_t large_shop_items) : seed_(seed) {
  std::mt19937_64 random(seed);
  std::set<std::string> used_ids;
  std::size_t serial = 0;
  for (std::size_t s = 0; s < kShopPlans.size(); ++s) {
    ShopPlan plan = kShopPlans[s];
    // The last plan is the large shop, whose item count the caller sets; a new plan belongs ahead
    // of it.
    if (s + 1 == kShopPlans.size()) plan.items = large_shop_items;
    CatalogueShop shop;
    shop.name = plan.name;
    shop.layout = plan.layout;
    shop.page_info_in_span = plan.page_info_in_span;
    for (std::size_t c = 0; c < plan.categories; ++c) {
      CatalogueCategory category;
      do {
        // Nine digits, drawn again while the id is taken. Item ids have eleven, so the two kinds
        // cannot collide.
        category.category_id = std::to_string(100000000 + random() % 900000000);
      } while (!used_ids.insert(category.category_id).second);
      category.name = kCategoryNames[c % kCategoryNames.size()];
      // Names repeat after eight categories: number 8 takes name 0 with "2" appended (8 / 8 + 1).
      if (c >= kCategoryNames.size())
        category.name += std::to_string(c / kCategoryNames.size() + 1);
      shop.categories.push_back(std::move(category));
    }
    for (std::size_t i = 0; i < plan.items; ++i, ++serial) {
      CatalogueItem item;
      do {
        item.item_id = std::to_string(10000000000ULL + random() % 40000000000ULL);
      } while (!used_ids.insert(item.item_id).second);
      item.title = std::string(kAdjectives[random() % kAdjectives.size()]) +
                   kNouns[random() % kNouns.size()] + " " + std::to_string(100 + random() % 900);
      // serial runs on across shops, so the awkward parts are taken in turn: items 3, 10 and 17
      // get parts 0, 1 and 2, and item 59 starts over with part 0.
      if (serial % 7 == 3) item.title += kAwkwardParts[(serial / 7) % kAwkwardParts.size()];
      // 500 to 99999 cents, so "5.00" to "999.99".
      item.price = PriceText(500 + random() % 99500);
      item.shop = s;
      // Every category gets at least one item; the rest are spread at random.
      item.category = i < plan.categories ? i : random() % plan.categories;
      // Must come before the push below: the size at this point is the index the item is about to
      // get.
      shop.categories[item.category].items.push_back(shop.items.size());
      shop.items.push_back(std::move(item));
    }
    shops_.push_back(std::move(shop));
  }
  for (std::size_t s = 0; s < shops_.size(); ++s) {
    for (std::size_t i = 0; i < shops_[s].items.size(); ++i) {
      index_.push_back({shops_[s].items[i].item_id, {s, i}});
    }
  }
  // FindItem's binary search relies on this order. Ids are unique, so the positions never decide
  // it.
  std::sort(index_.begin(), index_.end());
}

const CatalogueItem* Catalogue::FindItem(std::string_view item_id) const {
  const auto found =
      std::lower_bound(index_.begin(), index_.end(), item_id,
                       [](const auto& entry, std::string_view id) { return entry.first < id; });
  // lower_bound stops at the first id not below the one sought, which may be a different id.
  if (found == index_.end() || found->first != item_id) return nullptr;
  return &shops_[found->second.first].items[found->second.second];
}

std::size_t Catalogue::FindCategory(std::size_t shop, std::string_view category_id) const {
  if (shop >= shops_.size()) return kWholeShop;
  const auto& categories = shops_[shop].categories;
  for (std::size_t c = 0; c < categories.size(); ++c) {
    if (categories[c].category_id == category_id) return c;
  }
  // Passed on to ItemCount or ItemsOnPage, this result selects the whole shop, not an empty list;
  // callers that need to tell the cases apart must test for it.
  return kWholeShop;
}

std::size_t Catalogue::ItemCount(std::size_t shop, std::size_t category) const {
  if (shop >= shops_.size()) return 0;
  if (category == kWholeShop) return shops_[shop].items.size();
  return category < shops_[shop].categories.size() ? shops_[shop].categories[category].items.size()
                                                   : 0;
}

std::size_t Catalogue::PageCount(std::size_t shop, std::size_t category) const {
  // Rounds up: 230 items give 249 / 20 = 12 pages, and no items give 19 / 20 = 0.
  return (ItemCount(shop, category) + kItemsPerPage - 1) / kItemsPerPage;
}

std::vector<const CatalogueItem*> Catalogue::ItemsOnPage(std::size_t shop, std::size_t category,
                                                         std::size_t page) const {
  std::vector<const CatalogueItem*> items;
  // An unknown shop or category counts 0 items, so the loop below never indexes with it.
  const std::size_t count = ItemCount(shop, category);
  if (page == 0) return items;
  // Page 12 of 230 items covers 220 to 229; the count ends a short last page.
  for (std::size_t n = (page - 1) * kItemsPerPage; n < count && n < page * kItemsPerPage; ++n) {
    const std::size_t index =
        category == kWholeShop ? n : shops_[shop].categories[category].items[n];
    items.push_back(&shops_[shop].items[index]);
  }
  return items;
}

std::string EscapeHtml(std::string_view text) {
  // "&" goes first; later it would also hit the "&" of the new "&lt;" and turn it into "&amp;lt;".
  std::string escaped = ReplaceAll(text, "&", "&amp;");
  escaped = ReplaceAll(escaped, "<", "&lt;");
  return ReplaceAll(escaped, ">", "&gt;");
}

std::string PageTitle(const CatalogueItem& item) {
  return KeepGbkCharacters(EscapeHtml(item.title));
}

std::string ListedTitle(const CatalogueItem& item) {
  return ReplaceAll(KeepGbkCharacters(item.title), "|", "｜");
}

}  // namespace pelmora

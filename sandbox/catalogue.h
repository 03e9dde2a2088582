#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pelmora {

// The four result-page layouts a shop can use, in the order the page readers try them.
enum class ShopLayout { kOrdinary, kWangpu, kShopStreet, kNewTmall };

struct CatalogueItem {
  std::string item_id;
  std::string title;  // UTF-8, as the seller typed it (may hold & < > ' * | ? and non-GBK text)
  std::string price;  // "128.00"
  std::size_t shop = 0;
  std::size_t category = 0;
};

struct CatalogueCategory {
  std::string category_id;  // the same number serves as scid, catId and the category-N path
  std::string name;
  std::vector<std::size_t> items;  // indexes into the shop's items, in listing order
};

struct CatalogueShop {
  std::string name;
  ShopLayout layout = ShopLayout::kOrdinary;
  bool page_info_in_span = true;  // "page-info" span, else the "ui-page-s-len" bold form
  std::vector<CatalogueItem> items;
  std::vector<CatalogueCategory> categories;
};

// Every shop, category and item the sandbox holds, derived from one seed: the same seed always
// gives the same catalogue, so tests know exactly what each page lists.
class Catalogue {
 public:
  static constexpr std::size_t kItemsPerPage = 20;
  static constexpr std::size_t kLargeShopItems = 2050;  // 103 result pages
  // No category: the whole shop.
  static constexpr std::size_t kWholeShop = static_cast<std::size_t>(-1);

  // `large_shop_items`: the item count of the large shop (20 to a result page).
  explicit Catalogue(std::uint64_t seed, std::size_t large_shop_items = kLargeShopItems);

  std::uint64_t Seed() const { return seed_; }
  const std::vector<CatalogueShop>& Shops() const { return shops_; }
  const CatalogueItem* FindItem(std::string_view item_id) const;
  // Index of the category with this id in `shop`, or kWholeShop when there is none.
  std::size_t FindCategory(std::size_t shop, std::string_view category_id) const;

  std::size_t ItemCount(std::size_t shop, std::size_t category) const;
  std::size_t PageCount(std::size_t shop, std::size_t category) const;
  // The items listed on result page `page` (1-based); empty past the last page.
  std::vector<const CatalogueItem*> ItemsOnPage(std::size_t shop, std::size_t category,
                                                std::size_t page) const;

 private:
  std::uint64_t seed_;
  std::vector<CatalogueShop> shops_;
  std::vector<std::pair<std::string, std::pair<std::size_t, std::size_t>>> index_;  // sorted
};

// The title as a result or item page shows it: HTML-escaped, and what GBK cannot hold turned
// into "?" because the pages are served in GBK.
std::string PageTitle(const CatalogueItem& item);

// The title as a collected list row holds it: the page's title with its character references
// decoded, and each "|" made a full-width "｜" so that it cannot split the list file's row.
std::string ListedTitle(const CatalogueItem& item);

std::string EscapeHtml(std::string_view text);

// What --hostile-titles adds to every title a page or an item answer shows, as the page's HTML
// holds it: the list file's field separator, a line break, control bytes, a zero byte and
// character references, two of which make "||" once decoded.
inline constexpr char kHostileTitleHtmlBytes[] =
    " 甲||乙\r\n丙\x1a丁\0戊 &#124;&#124;&#10; &lt;己&gt;";
inline constexpr std::string_view kHostileTitleHtml(kHostileTitleHtmlBytes,
                                                    sizeof kHostileTitleHtmlBytes - 1);

}  // namespace pelmora

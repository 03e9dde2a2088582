#pragma once

#include <cstddef>
#include <string_view>

#include "base/bytes.h"
#include "sandbox/catalogue.h"

namespace pelmora {

// The marketplace's HTML pages, encoded in GBK as the marketplace serves them.

// What a result or item page shows besides the catalogue, on demand.
struct PageFaults {
  std::size_t claimed_pages = 0;    // the page count result pages claim; 0: the true one
  std::string_view title_suffix{};  // HTML put after every item title
};

// Result page `page` of a shop, or of one of its categories, in the shop's layout. Item links
// point at "http://" + item_page_host + "/item.htm?id=...". `shop_base` is the shop's own
// "http://host" address, used by the page's own links. Past the last page a page lists nothing.
Bytes SearchPage(const Catalogue& catalogue, std::size_t shop, std::size_t category,
                 std::size_t page, std::string_view shop_base, std::string_view item_page_host,
                 const PageFaults& faults = {});

// The shop's front page: its name and a link to each category in every address form.
Bytes ShopFrontPage(const Catalogue& catalogue, std::size_t shop, std::string_view shop_base);

// An item page; the item number marker takes one of its four forms and the title one of its
// two, each chosen by the item number, so every form occurs in the catalogue.
enum class Marketplace { kTaobao, kTmall };
Bytes ItemPage(const CatalogueItem& item, Marketplace marketplace,
               std::string_view title_suffix = {});

// Which of the four item-number markers (0 to 3) and the two title forms (0, 1) a page uses.
int ItemMarkerForm(const CatalogueItem& item);
int ItemTitleForm(const CatalogueItem& item);

// A page of the marketplace's "not found" kind.
Bytes NotFoundPage();

}  // namespace pelmora

#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "acquire/perl_regex.h"
#include "model/item_entry.h"

namespace pelmora {

// The four result-page layouts, in the order they are tried.
enum class ShopTemplate { kNone, kOrdinary, kWangpu, kShopStreet, kNewTmall };

// "普通", "旺铺", "店铺街", "新天猫"; "" for kNone.
std::string_view ShopTemplateName(ShopTemplate shop_template);

// The part of a result page that lists the items: from right after the first "排序" (the start
// of the text when there is none) to right before the first "到第" after that; empty when no
// "到第" follows.
std::string_view ItemRegion(std::string_view page_text);

struct ParsedPage {
  ShopTemplate shop_template = ShopTemplate::kNone;
  std::vector<ItemEntry> rows;
};

// Reads the items of one result page. Each page reader owns one parser, which holds the
// compiled patterns of every layout.
class ShopPageParser {
 public:
  // Rows point at "http://" + item_page_host + "/item.htm?id=" + the item number.
  explicit ShopPageParser(std::string item_page_host);

  // The first layout whose item pattern matches in the item region gives the rows; a match whose
  // item number is not digits gives none. Prices pair with the items by position, whether or not
  // an earlier item was skipped. Titles and prices are as the page writes them.
  ParsedPage Parse(std::string_view page_text);

 private:
  struct Layout {
    ShopTemplate shop_template;
    Pcre2Pattern items;
    Pcre2Pattern prices;
  };

  std::string item_page_host_;
  std::array<Layout, 4> layouts_;
};

}  // namespace pelmora

#include "acquire/shop_page_parser.h"

#include "text/text_cuts.h"

namespace pelmora {
namespace {

constexpr std::string_view kOrdinaryItems =
    "<a target=\"_blank\" href=\"(.*?)\" class=\"permalink\" style=\"\">\n(.*?)\n\\s*</a>";
constexpr std::string_view kOrdinaryPrices = "&yen;</s><strong>(.*?)</strong>\n";
constexpr std::string_view kWangpuItems =
    "<a class=\"item-name\" href=\".*?id=(.*?)\" target=\"_blank\">(.*?)</a>";
constexpr std::string_view kCPrices = "<span class=\"c-price\">(.*?)</span>";
constexpr std::string_view kShopStreetItems =
    "<a title=\"(.*?)\"  href=\".*?id=(.*?)\" target=\"_blank\">";
constexpr std::string_view kShopStreetPrices = "<strong>(.*?) 元</strong>";
constexpr std::string_view kNewTmallItems =
    "<a class=\"item-name\"[\\s\\S]*?href=\".*?id=(.*?)\" target=\"_blank\">(.*?)</a>";

const std::string& Group(const RegexMatch& match, std::size_t group) {
  static const std::string kNone;
  return group < match.size() ? match[group] : kNone;
}

struct ItemFields {
  std::string item_id;
  std::string title;
};

ItemFields FieldsOf(ShopTemplate shop_template, const RegexMatch& match) {
  switch (shop_template) {
    case ShopTemplate::kOrdinary:
      return {TextBetween(Group(match, 1), "id=", "&"), Group(match, 2)};
    case ShopTemplate::kWangpu:
      return {Group(match, 1), Group(match, 2)};
    case ShopTemplate::kShopStreet:
      return {Group(match, 2), Group(match, 1)};
    case ShopTemplate::kNewTmall: {
      const std::string& link = Group(match, 1);
      const std::size_t amp = link.find('&');
      return {amp == std::string::npos ? "" : link.substr(0, amp), Group(match, 2)};
    }
    case ShopTemplate::kNone:
      break;
  }
  return {};
}

}  // namespace

std::string_view ShopTemplateName(ShopTemplate shop_template) {
  switch (shop_template) {
    case ShopTemplate::kOrdinary:
      return "普通";
    case ShopTemplate::kWangpu:
      return "旺铺";
    case ShopTemplate::kShopStreet:
      return "店铺街";
    case ShopTemplate::kNewTmall:
      return "新天猫";
    case ShopTemplate::kNone:
      break;
  }
  return "";
}

std::string_view ItemRegion(std::string_view page_text) {
  constexpr std::string_view kStart = "排序";
  const std::size_t sort_at = page_text.find(kStart);
  const std::size_t start = sort_at == std::string_view::npos ? 0 : sort_at + kStart.size();
  const std::size_t end = page_text.find("到第", start);
  if (end == std::string_view::npos) return {};
  return page_text.substr(start, end - start);
}

ShopPageParser::ShopPageParser(std::string item_page_host)
    : item_page_host_(std::move(item_page_host)),
      layouts_{{
          {ShopTemplate::kOrdinary, PerlPattern(kOrdinaryItems), PerlPattern(kOrdinaryPrices)},
          {ShopTemplate::kWangpu, PerlPattern(kWangpuItems), PerlPattern(kCPrices)},
          {ShopTemplate::kShopStreet, PerlPattern(kShopStreetItems),
           PerlPattern(kShopStreetPrices)},
          {ShopTemplate::kNewTmall, PerlPattern(kNewTmallItems), PerlPattern(kCPrices)},
      }} {}

ParsedPage ShopPageParser::Parse(std::string_view page_text) {
  ParsedPage page;
  const std::string_view region = ItemRegion(page_text);
  if (region.empty()) return page;
  for (Layout& layout : layouts_) {
    const std::vector<RegexMatch> items = layout.items.FindAll(region);
    if (items.empty()) continue;
    const std::vector<RegexMatch> prices = layout.prices.FindAll(region);
    page.shop_template = layout.shop_template;
    page.rows.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      ItemFields fields = FieldsOf(layout.shop_template, items[i]);
      if (!IsItemNumber(fields.item_id)) continue;
      std::string page_address = "http://" + item_page_host_ + "/item.htm?id=" + fields.item_id;
      page.rows.push_back(ItemEntry{std::move(fields.title),
                                    i < prices.size() ? Group(prices[i], 1) : std::string(),
                                    std::move(page_address), std::move(fields.item_id)});
    }
    break;
  }
  return page;
}

}  // namespace pelmora

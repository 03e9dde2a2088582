#include "sandbox/shop_pages.h"

#include <string>

#include "text/encoding.h"

namespace pelmora {
namespace {

std::string PageHead(std::string_view title) {
  return "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"gbk\">\n<title>" + std::string(title) +
         "</title>\n</head>\n<body>\n";
}

std::string ItemAddress(std::string_view item_page_host, const CatalogueItem& item) {
  return "http://" + std::string(item_page_host) + "/item.htm?id=" + item.item_id;
}

std::string ItemBlock(ShopLayout layout, const CatalogueItem& item, std::string_view host,
                      std::string_view title_suffix) {
  const std::string title = EscapeHtml(item.title) + std::string(title_suffix);
  const std::string address = ItemAddress(host, item);
  switch (layout) {
    case ShopLayout::kOrdinary:
      return "<div class=\"item\">\n<div class=\"pic\"><a href=\"" + address +
             "&amp;ns=1\" target=\"_blank\"><img src=\"about:blank\"></a></div>\n"
             "<h3 class=\"summary\"><a target=\"_blank\" href=\"" +
             address + "&ns=1\" class=\"permalink\" style=\"\">\n" + title +
             "\n      </a></h3>\n<div class=\"price\"><s>&yen;</s><strong>" + item.price +
             "</strong>\n</div>\n</div>\n";
    case ShopLayout::kWangpu:
      return "<dl class=\"item\">\n<dt class=\"photo\"><img src=\"about:blank\"></dt>\n"
             "<dd class=\"detail\"><a class=\"item-name\" href=\"" +
             address + "\" target=\"_blank\">" + title +
             "</a>\n<div class=\"attribute\"><span "
             "class=\"c-price\">" +
             item.price + "</span></div></dd>\n</dl>\n";
    case ShopLayout::kShopStreet:
      return "<li class=\"item\"><a title=\"" + title + "\"  href=\"" + address +
             "\" target=\"_blank\"><img src=\"about:blank\"></a>\n<p class=\"price\"><strong>" +
             item.price + " 元</strong></p></li>\n";
    case ShopLayout::kNewTmall:
      return "<dl class=\"item\">\n<dd class=\"detail\"><a class=\"item-name\" "
             "data-spm-anchor-id=\"a1z10.3\"\n href=\"" +
             address + "&rn=5f1c&abbucket=3\" target=\"_blank\">" + title +
             "</a>\n<div class=\"cprice-area\"><span class=\"c-price\">" + item.price +
             "</span></div></dd>\n</dl>\n";
  }
  return "";
}

}  // namespace

Bytes SearchPage(const Catalogue& catalogue, std::size_t shop, std::size_t category,
                 std::size_t page, std::string_view shop_base, std::string_view item_page_host,
                 const PageFaults& faults) {
  const CatalogueShop& entry = catalogue.Shops()[shop];
  const std::size_t pages =
      faults.claimed_pages > 0 ? faults.claimed_pages : catalogue.PageCount(shop, category);
  const std::string page_info = std::to_string(page) + "/" + std::to_string(pages);
  std::string html = PageHead(entry.name + "-淘宝网");
  html += "<div class=\"shop-name\"><a href=\"" + std::string(shop_base) + "/\">" + entry.name +
          "</a></div>\n";
  if (category < entry.categories.size()) {
    html += "<div class=\"crumb\">" + entry.categories[category].name + "</div>\n";
  }
  html += "<div class=\"search-result\">共搜索到<span>" +
          std::to_string(catalogue.ItemCount(shop, category)) + "</span>个符合条件的商品。</div>\n";
  html += entry.page_info_in_span ? "<span class=\"page-info\">" + page_info + "</span>\n"
                                  : "<b class=\"ui-page-s-len\">" + page_info + "</b>\n";
  html += "<div class=\"filter\">排序：<a>人气</a> <a>销量</a> <a>价格</a></div>\n";
  html += "<div class=\"item-list\">\n";
  for (const CatalogueItem* item : catalogue.ItemsOnPage(shop, category, page)) {
    html += ItemBlock(entry.layout, *item, item_page_host, faults.title_suffix);
  }
  html += "</div>\n<div class=\"pagination\">共" + std::to_string(pages) +
          "页 到第<input type=\"text\" value=\"" + std::to_string(page) +
          "\">页 <button>确定</button></div>\n</body>\n</html>\n";
  return Utf8ToGbk(html);
}

Bytes ShopFrontPage(const Catalogue& catalogue, std::size_t shop, std::string_view shop_base) {
  const CatalogueShop& entry = catalogue.Shops()[shop];
  const std::string base(shop_base);
  std::string html = PageHead(entry.name + "-首页-淘宝网");
  html += "<h1>" + entry.name + "</h1>\n<ul class=\"cats\">\n";
  html += "<li><a href=\"" + base + "/search.htm?search=y\">所有宝贝</a></li>\n";
  for (const CatalogueCategory& category : entry.categories) {
    html += "<li><a href=\"" + base + "/search.htm?search=y&scid=" + category.category_id +
            "&viewType=grid\">" + category.name + "</a> <a href=\"" + base +
            "/search.htm?search=y&catId=" + category.category_id +
            "&viewType=grid\">catId</a> "
            "<a href=\"" +
            base + "/category-" + category.category_id + ".htm\">category</a></li>\n";
  }
  html += "</ul>\n</body>\n</html>\n";
  return Utf8ToGbk(html);
}

int ItemMarkerForm(const CatalogueItem& item) { return (item.item_id.back() - '0') % 4; }
int ItemTitleForm(const CatalogueItem& item) { return (item.item_id.back() - '0') / 4 % 2; }

Bytes ItemPage(const CatalogueItem& item, Marketplace marketplace, std::string_view title_suffix) {
  const std::string title = EscapeHtml(item.title) + std::string(title_suffix);
  std::string html = ItemTitleForm(item) == 0 ? "<!DOCTYPE html>\n<html>\n<head>\n<meta "
                                                "charset=\"gbk\">\n<title>" +
                                                    title + "</title>\n"
                                              : "<!DOCTYPE html>\n<html>\n<head>\n<meta "
                                                "charset=\"gbk\">\n<title >" +
                                                    title + "</title>\n";
  html += "</head>\n<body>\n<script>\nvar g_config = {\n";
  switch (ItemMarkerForm(item)) {
    case 0:
      html += "  itemId:\"" + item.item_id + "\",\n";
      break;
    case 1:
      html += "  itemId:'" + item.item_id + "',\n";
      break;
    case 2:
      html += "};\n</script>\n<input type=\"hidden\" name=\"item_id\" value=\"" + item.item_id +
              "\"/>\n<script>var g_tail = {\n";
      break;
    default:
      html += "};\n</script>\n<input type=\"hidden\" id=\"J_itemId\" value='" + item.item_id +
              "'/>\n<script>var g_tail = {\n";
      break;
  }
  html += std::string("  shopName:'") + (marketplace == Marketplace::kTmall ? "tmall" : "taobao") +
          "'\n};\n</script>\n<h1 class=\"tb-main-title\">" + title +
          "</h1>\n<em class=\"tb-rmb-num\">" + item.price + "</em>\n</body>\n</html>\n";
  return Utf8ToGbk(html);
}

Bytes NotFoundPage() {
  return Utf8ToGbk(PageHead("404 - 页面不存在") +
                   "<h1>404</h1><p>很抱歉，您查看的页面找不到了！</p>\n</body>\n</html>\n");
}

}  // namespace pelmora

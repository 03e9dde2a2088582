#include "acquire/address_classifier.h"

#include "text/text_cuts.h"

namespace pelmora {
namespace {

bool Contains(std::string_view text, std::string_view needle) {
  return text.find(needle) != std::string_view::npos;
}

}  // namespace

std::string HostCut(std::string_view address) {
  // A pasted secure address is read like a plain one; the marketplace answers both.
  const std::size_t plain = FindIgnoreCase(address, "http://");
  const std::size_t secure = FindIgnoreCase(address, "https://");
  std::size_t start = std::string_view::npos;
  if (plain != std::string_view::npos && (secure == std::string_view::npos || plain < secure)) {
    start = plain + 7;
  } else if (secure != std::string_view::npos) {
    start = secure + 8;
  }
  if (start == std::string_view::npos) return "";
  const std::size_t end = address.find('/', start);
  if (end == std::string_view::npos) return "";
  return std::string(address.substr(start, end - start));
}

std::string PlainAddress(std::string_view typed) {
  std::string address = Trim(typed);
  if (ToLowerAscii(std::string_view(address).substr(0, 8)) == "https://") {
    address.replace(0, 8, "http://");
  }
  return address;
}

CategoryAddress ClassifyCategoryAddress(std::string_view address) {
  CategoryAddress category;
  if (Contains(address, "scid=")) {
    category = {1, Trim(TextBetween(address, "&scid=", "&"))};
  }
  if (Contains(address, "catId=")) {
    category = {2, Trim(TextBetween(address, "&catId=", "&"))};
  }
  if (Contains(address, "category-")) {
    std::string id = Trim(TextBetween(address, "category-", "."));
    if (const std::size_t dash = id.find('-'); dash != std::string::npos) id.resize(dash);
    category = {2, std::move(id)};
  }
  if (Contains(address, "searcy_type") || Contains(address, "categoryp") ||
      (Contains(address, "category-") && Contains(address, "scid="))) {
    category = {3, Trim(address)};
  }
  return category;
}

std::string ResultPageAddress(const PageClaim& claim) {
  const std::string page = std::to_string(claim.page);
  const std::string search = "http://" + claim.shop_host + "/search.htm?&";
  if (claim.mode == CollectionMode::kShop) return search + "pageNum=" + page;
  if (claim.mode != CollectionMode::kList) return "";
  switch (claim.category_kind) {
    case 1:
      return search + "search=y&scid=" + claim.category_id +
             "&viewType=grid&orderType=_hotsell&pageNum=" + page;
    case 2:
      return search + "search=y&catId=" + claim.category_id +
             "&viewType=grid&orderType=_hotsell&pageNum=" + page;
    case 3:
      return claim.category_id + "&pageNum=" + page;
    default:
      return "";
  }
}

}  // namespace pelmora

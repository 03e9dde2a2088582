#include "acquire/item_page.h"

#include <array>
#include <utility>

#include "text/text_cuts.h"

namespace pelmora {
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kItemNumberMarkers = {{
    {"itemId:\"", "\","},
    {"itemId:'", "',"},
    {"item_id\" value=\"", "\"/>"},
    {"J_itemId\" value='", "'/>"},
}};

}  // namespace

ItemPageFields ReadItemPage(std::string_view page_text) {
  ItemPageFields fields;
  for (const auto& [start, end] : kItemNumberMarkers) {
    fields.item_id = TextBetween(page_text, start, end);
    if (!Trim(fields.item_id).empty()) break;
  }
  fields.title = TextBetween(page_text, "<title>", "</title>");
  if (fields.title.empty()) fields.title = TextBetween(page_text, "<title >", "</title>");
  return fields;
}

}  // namespace pelmora

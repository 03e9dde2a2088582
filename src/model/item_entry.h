#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace pelmora {

// One row of the item list.
struct ItemEntry {
  std::string title;         // column "名称"
  std::string price;         // column "价格"; empty for a row added from a single item page
  std::string page_address;  // column "宝贝地址"
  std::string item_id;       // column "ID"

  friend bool operator==(const ItemEntry&, const ItemEntry&) = default;
};

// What an item number is: ASCII digits and nothing else. Anything else a page offers in its place
// names no item.
inline bool IsItemNumber(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The list's columns in display order.
enum class ItemColumn { kTitle = 0, kPrice = 1, kPageAddress = 2, kItemId = 3 };

// The field of `entry` shown in `column`.
inline const std::string& ItemField(const ItemEntry& entry, ItemColumn column) {
  switch (column) {
    case ItemColumn::kTitle:
      return entry.title;
    case ItemColumn::kPrice:
      return entry.price;
    case ItemColumn::kPageAddress:
      return entry.page_address;
    case ItemColumn::kItemId:
      break;
  }
  return entry.item_id;
}

}  // namespace pelmora

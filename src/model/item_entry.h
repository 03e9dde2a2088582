#pragma once

#include <string>

namespace pelmora {

// One row of the item list.
struct ItemEntry {
  std::string title;         // column "名称"
  std::string price;         // column "价格"; empty for a row added from a single item page
  std::string page_address;  // column "宝贝地址"
  std::string item_id;       // column "ID"

  friend bool operator==(const ItemEntry&, const ItemEntry&) = default;
};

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

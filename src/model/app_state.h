#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "model/run_paths.h"

namespace pelmora {

enum class CollectionMode { kNone, kSingleItem, kList, kShop };

// "", "单品", "列表" or "店铺".
std::string_view CollectionModeText(CollectionMode mode);

// The shop or category the page readers enumerate.
struct ShopEnumeration {
  std::string shop_host;
  std::string category_id;
  int category_kind = 0;  // 1 scid, 2 catId, 3 the whole typed address
  int page_count = 0;
  int page_cursor = 0;

  friend bool operator==(const ShopEnumeration&, const ShopEnumeration&) = default;
};

// One page a reader claimed, with copies of the fields it was claimed under.
struct PageClaim {
  int page = 0;
  int page_count = 0;
  CollectionMode mode = CollectionMode::kNone;
  std::string shop_host;
  std::string category_id;
  int category_kind = 0;
};

// The state shared by the window, the page readers and the generation job. The page lock guards
// the collection mode and the enumeration; the save path has a lock of its own.
class AppState {
 public:
  CollectionMode collection_mode() const;
  void SetCollectionMode(CollectionMode mode);

  ShopEnumeration shop_enumeration() const;
  void SetShopEnumeration(const ShopEnumeration& enumeration);

  // Takes the next page number; nothing when every page has been claimed.
  std::optional<PageClaim> ClaimPage();
  bool AllPagesClaimed() const;
  // Ends the enumeration at the pages claimed so far: the page count becomes their number.
  // Returns it.
  int EndPageClaims();

  std::string save_path() const;
  SaveTarget save_target() const;
  // Sets the path and derives the target from it.
  void SetSavePath(std::string_view path);
  // Sets both as given (the "更改" rules derive the target in their own way).
  void SetSavePath(std::string_view path, const SaveTarget& target);

 private:
  mutable std::mutex page_mutex_;
  CollectionMode mode_ = CollectionMode::kNone;
  ShopEnumeration enumeration_;

  mutable std::mutex save_mutex_;
  std::string save_path_;
  SaveTarget save_target_;
};

}  // namespace pelmora

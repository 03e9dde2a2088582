#include "model/app_state.h"

namespace pelmora {

std::string_view CollectionModeText(CollectionMode mode) {
  switch (mode) {
    case CollectionMode::kNone:
      return "";
    case CollectionMode::kSingleItem:
      return "单品";
    case CollectionMode::kList:
      return "列表";
    case CollectionMode::kShop:
      return "店铺";
  }
  return "";
}

CollectionMode AppState::collection_mode() const {
  std::lock_guard lock(page_mutex_);
  return mode_;
}

void AppState::SetCollectionMode(CollectionMode mode) {
  std::lock_guard lock(page_mutex_);
  mode_ = mode;
}

ShopEnumeration AppState::shop_enumeration() const {
  std::lock_guard lock(page_mutex_);
  return enumeration_;
}

void AppState::SetShopEnumeration(const ShopEnumeration& enumeration) {
  std::lock_guard lock(page_mutex_);
  enumeration_ = enumeration;
}

std::optional<PageClaim> AppState::ClaimPage() {
  std::lock_guard lock(page_mutex_);
  if (enumeration_.page_cursor >= enumeration_.page_count) return std::nullopt;
  ++enumeration_.page_cursor;
  return PageClaim{enumeration_.page_cursor, enumeration_.page_count,  mode_,
                   enumeration_.shop_host,   enumeration_.category_id, enumeration_.category_kind};
}

bool AppState::AllPagesClaimed() const {
  std::lock_guard lock(page_mutex_);
  return enumeration_.page_cursor == enumeration_.page_count;
}

int AppState::EndPageClaims() {
  std::lock_guard lock(page_mutex_);
  enumeration_.page_count = enumeration_.page_cursor;
  return enumeration_.page_count;
}

std::string AppState::save_path() const {
  std::lock_guard lock(save_mutex_);
  return save_path_;
}

SaveTarget AppState::save_target() const {
  std::lock_guard lock(save_mutex_);
  return save_target_;
}

void AppState::SetSavePath(std::string_view path) { SetSavePath(path, DeriveSaveTarget(path)); }

void AppState::SetSavePath(std::string_view path, const SaveTarget& target) {
  std::lock_guard lock(save_mutex_);
  save_path_ = path;
  save_target_ = target;
}

}  // namespace pelmora

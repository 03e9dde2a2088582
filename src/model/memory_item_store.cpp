#include "model/memory_item_store.h"

#include <utility>

namespace pelmora {

int MemoryItemStore::AppendRow(const ItemEntry& entry) {
  return Append({&entry, 1}, Repeats::kKept).first;
}

void MemoryItemStore::AppendRows(const std::vector<ItemEntry>& entries) {
  Append(entries, Repeats::kKept);
}

int MemoryItemStore::AppendRowIfNew(const ItemEntry& entry) {
  const AppendedRows appended = Append({&entry, 1}, Repeats::kSkipped);
  return appended.count > 0 ? appended.first : -1;
}

int MemoryItemStore::AppendRowsIfNew(const std::vector<ItemEntry>& entries) {
  return Append(entries, Repeats::kSkipped).count;
}

MemoryItemStore::AppendedRows MemoryItemStore::Append(std::span<const ItemEntry> entries,
                                                      Repeats repeats) {
  AppendedRows appended;
  {
    std::lock_guard lock(mutex_);
    appended.first = static_cast<int>(rows_.size());
    for (const ItemEntry& entry : entries) {
      if (repeats == Repeats::kSkipped && HoldsItem(entry.item_id)) continue;
      PushRow(entry);
      ++appended.count;
    }
    if (appended.count == 0) return appended;
    NotifyAppended(appended.first);
  }
  NotifyRowCount();
  return appended;
}

int MemoryItemStore::RowCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(rows_.size());
}

std::string MemoryItemStore::Cell(int row, ItemColumn column) const {
  std::lock_guard lock(mutex_);
  if (!IsRow(row)) return {};
  return ItemField(rows_[row].entry, column);
}

ItemEntry MemoryItemStore::Row(int row) const {
  std::lock_guard lock(mutex_);
  return IsRow(row) ? rows_[row].entry : ItemEntry{};
}

std::vector<ItemEntry> MemoryItemStore::Rows() const {
  std::lock_guard lock(mutex_);
  std::vector<ItemEntry> entries;
  entries.reserve(rows_.size());
  for (const StoredRow& row : rows_) entries.push_back(row.entry);
  return entries;
}

void MemoryItemStore::SelectRow(int row, bool selected) {
  std::lock_guard lock(mutex_);
  if (!IsRow(row) || rows_[row].selected == selected) return;
  rows_[row].selected = selected;
  NotifyChange(ItemStoreChange::Of(ItemStoreChange::Kind::kSelected, row, selected));
}

std::vector<int> MemoryItemStore::SelectedRows() const {
  std::lock_guard lock(mutex_);
  std::vector<int> selected;
  for (int row = 0; row < static_cast<int>(rows_.size()); ++row) {
    if (rows_[row].selected) selected.push_back(row);
  }
  return selected;
}

int MemoryItemStore::CurrentRow() const {
  std::lock_guard lock(mutex_);
  return current_row_;
}

void MemoryItemStore::SetCurrentRow(int row) {
  std::lock_guard lock(mutex_);
  current_row_ = IsRow(row) ? row : -1;
}

void MemoryItemStore::DeleteSelectedRows() {
  {
    std::lock_guard lock(mutex_);
    EraseRowsIf([](const StoredRow& row) { return row.selected; });
  }
  NotifyRowCount();
}

void MemoryItemStore::DeleteRowsIf(const std::function<bool(const ItemEntry&)>& doomed) {
  {
    std::lock_guard lock(mutex_);
    EraseRowsIf([&](const StoredRow& row) { return doomed(row.entry); });
  }
  NotifyRowCount();
}

void MemoryItemStore::Clear() {
  {
    std::lock_guard lock(mutex_);
    const bool had_rows = !rows_.empty();
    rows_.clear();
    item_id_rows_.clear();
    current_row_ = -1;
    if (had_rows) NotifyChange(ItemStoreChange::Of(ItemStoreChange::Kind::kCleared));
  }
  NotifyRowCount();
}

void MemoryItemStore::AddRowCountObserver(RowCountObserver observer) {
  std::lock_guard lock(notify_mutex_);
  observers_.push_back(std::move(observer));
}

void MemoryItemStore::AddChangeObserver(ChangeObserver observer) {
  std::lock_guard lock(mutex_);
  if (!rows_.empty()) {
    ItemStoreChange present = ItemStoreChange::Of(ItemStoreChange::Kind::kAppended);
    for (const StoredRow& row : rows_) present.rows.push_back(row.entry);
    observer(present);
    for (std::size_t row = 0; row < rows_.size(); ++row) {
      if (rows_[row].selected) {
        observer(
            ItemStoreChange::Of(ItemStoreChange::Kind::kSelected, static_cast<int>(row), true));
      }
    }
  }
  change_observers_.push_back(std::move(observer));
}

bool MemoryItemStore::IsRow(int row) const {
  return row >= 0 && row < static_cast<int>(rows_.size());
}

void MemoryItemStore::PushRow(const ItemEntry& entry) {
  rows_.push_back({entry});
  if (!entry.item_id.empty()) ++item_id_rows_[entry.item_id];
}

bool MemoryItemStore::HoldsItem(const std::string& item_id) const {
  return !item_id.empty() && item_id_rows_.contains(item_id);
}

void MemoryItemStore::EraseRowsIf(const std::function<bool(const StoredRow&)>& doomed) {
  // A plain forward pass: the caller's test may keep state from row to row.
  std::size_t kept = 0;
  ItemStoreChange removed = ItemStoreChange::Of(ItemStoreChange::Kind::kRemoved);
  for (std::size_t at = 0; at < rows_.size(); ++at) {
    if (!doomed(rows_[at])) {
      if (kept != at) rows_[kept] = std::move(rows_[at]);
      ++kept;
      continue;
    }
    if (!change_observers_.empty()) removed.removed_rows.push_back(static_cast<int>(at));
    const std::string& item_id = rows_[at].entry.item_id;
    if (item_id.empty()) continue;
    const auto counted = item_id_rows_.find(item_id);
    if (--counted->second == 0) item_id_rows_.erase(counted);
  }
  rows_.resize(kept);
  current_row_ = -1;
  if (!removed.removed_rows.empty()) NotifyChange(removed);
}

void MemoryItemStore::NotifyChange(const ItemStoreChange& change) const {
  for (const ChangeObserver& observer : change_observers_) observer(change);
}

void MemoryItemStore::NotifyAppended(int first_row) {
  if (change_observers_.empty() || first_row >= static_cast<int>(rows_.size())) return;
  ItemStoreChange appended = ItemStoreChange::Of(ItemStoreChange::Kind::kAppended, first_row);
  appended.rows.reserve(rows_.size() - static_cast<std::size_t>(first_row));
  for (std::size_t at = static_cast<std::size_t>(first_row); at < rows_.size(); ++at) {
    appended.rows.push_back(rows_[at].entry);
  }
  NotifyChange(appended);
}

void MemoryItemStore::NotifyRowCount() {
  std::lock_guard notify_lock(notify_mutex_);
  if (observers_.empty()) return;
  const int count = RowCount();
  for (const RowCountObserver& observer : observers_) observer(count);
}

}  // namespace pelmora

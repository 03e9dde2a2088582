#pragma once

#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/item_store.h"

namespace pelmora {

// The item list held in memory: the one store of the command line, the tests and the window,
// which shows it through a model that follows the change notices.
class MemoryItemStore final : public ItemStore {
 public:
  int AppendRow(const ItemEntry& entry) override;
  void AppendRows(const std::vector<ItemEntry>& entries) override;
  int AppendRowIfNew(const ItemEntry& entry) override;
  int AppendRowsIfNew(const std::vector<ItemEntry>& entries) override;
  int RowCount() const override;
  std::string Cell(int row, ItemColumn column) const override;
  ItemEntry Row(int row) const override;
  std::vector<ItemEntry> Rows() const override;
  void SelectRow(int row, bool selected) override;
  std::vector<int> SelectedRows() const override;
  int CurrentRow() const override;
  void SetCurrentRow(int row) override;
  void DeleteSelectedRows() override;
  void DeleteRowsIf(const std::function<bool(const ItemEntry&)>& doomed) override;
  void Clear() override;
  void AddRowCountObserver(RowCountObserver observer) override;
  void AddChangeObserver(ChangeObserver observer) override;

 private:
  struct StoredRow {
    ItemEntry entry;
    bool selected = false;
  };

  struct AppendedRows {
    int first = 0;  // the index of the first row added
    int count = 0;
  };

  enum class Repeats { kKept, kSkipped };
  // Appends `entries`, or with repeats skipped each whose item neither the list nor an earlier
  // entry holds, and tells the observers when it added any.
  AppendedRows Append(std::span<const ItemEntry> entries, Repeats repeats);
  bool IsRow(int row) const;
  // With mutex_ held.
  void PushRow(const ItemEntry& entry);
  bool HoldsItem(const std::string& item_id) const;
  void EraseRowsIf(const std::function<bool(const StoredRow&)>& doomed);
  // With mutex_ held, so the observers hear the changes in the order they were made.
  void NotifyChange(const ItemStoreChange& change) const;
  void NotifyAppended(int first_row);
  // Tells the observers the count as it is now. Runs outside the data lock, so an observer may
  // read the store; the notify lock keeps the last notification the newest count.
  void NotifyRowCount();

  mutable std::mutex mutex_;
  std::vector<StoredRow> rows_;
  // How many rows hold each item number, so the repeat test does not scan the list.
  std::unordered_map<std::string, int> item_id_rows_;
  int current_row_ = -1;
  std::vector<ChangeObserver> change_observers_;  // guarded by mutex_

  std::mutex notify_mutex_;
  std::vector<RowCountObserver> observers_;
};

}  // namespace pelmora

#pragma once

#include <functional>
#include <string>
#include <vector>

#include "model/item_entry.h"

namespace pelmora {

// One change of the item list, as a front end that mirrors the list is told it.
struct ItemStoreChange {
  enum class Kind {
    kAppended,  // `rows` were appended, the first of them at `row`
    kRemoved,   // the rows at `removed_rows` (ascending, indexes before the removal) are gone
    kCleared,   // every row is gone
    kSelected,  // the row at `row` was selected (`selected`) or deselected
  };
  Kind kind = Kind::kAppended;
  int row = 0;
  std::vector<ItemEntry> rows;
  std::vector<int> removed_rows;
  bool selected = false;

  static ItemStoreChange Of(Kind kind, int row = 0, bool selected = false) {
    ItemStoreChange change;
    change.kind = kind;
    change.row = row;
    change.selected = selected;
    return change;
  }
};

// The item list: the user's work queue. Rows are only ever appended at the end, so the index an
// append returns stays valid while readers add rows. Every operation is safe from any thread.
class ItemStore {
 public:
  // Told the row count after every change of it.
  using RowCountObserver = std::function<void(int row_count)>;
  // Told every change, in the order the changes were made. It runs inside the store's own step,
  // so it must be quick and must not call the store; a front end queues the change and applies
  // it on its own thread later. A new observer first hears the rows already there (and their
  // selection) as changes, in the same step, so it misses nothing and hears nothing twice.
  using ChangeObserver = std::function<void(const ItemStoreChange& change)>;

  virtual ~ItemStore() = default;

  // Appends one row and fills its cells; returns its index.
  virtual int AppendRow(const ItemEntry& entry) = 0;
  // Appends several rows at once.
  virtual void AppendRows(const std::vector<ItemEntry>& entries) = 0;
  // As AppendRow, unless a row with the same item number is in the list: then nothing is added
  // and the result is -1. The test and the append are one step, so readers adding at once never
  // add one item twice. A row without an item number is always appended.
  virtual int AppendRowIfNew(const ItemEntry& entry) = 0;
  // Appends, in one step, each entry whose item number neither the list nor an earlier entry
  // holds; returns how many were appended.
  virtual int AppendRowsIfNew(const std::vector<ItemEntry>& entries) = 0;

  virtual int RowCount() const = 0;
  // "" when the row or column does not exist.
  virtual std::string Cell(int row, ItemColumn column) const = 0;
  // An empty entry when the row does not exist.
  virtual ItemEntry Row(int row) const = 0;
  virtual std::vector<ItemEntry> Rows() const = 0;

  virtual void SelectRow(int row, bool selected) = 0;
  // Indexes of the selected rows, in list order.
  virtual std::vector<int> SelectedRows() const = 0;
  // The row the list's single-row commands act on; -1 when there is none.
  virtual int CurrentRow() const = 0;
  virtual void SetCurrentRow(int row) = 0;

  // Deletes exactly the rows that are selected (never another row with the same title).
  virtual void DeleteSelectedRows() = 0;
  // Deletes every row for which `doomed` is true. `doomed` is asked about each row once, in list
  // order, in one step with the deletion.
  virtual void DeleteRowsIf(const std::function<bool(const ItemEntry&)>& doomed) = 0;
  virtual void Clear() = 0;

  virtual void AddRowCountObserver(RowCountObserver observer) = 0;
  virtual void AddChangeObserver(ChangeObserver observer) = 0;
};

}  // namespace pelmora

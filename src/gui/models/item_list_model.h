#pragma once

#include <QAbstractTableModel>
#include <QTimer>
#include <memory>
#include <vector>

#include "gui/core_bridge.h"
#include "gui/models/change_inbox.h"
#include "model/item_entry.h"
#include "model/item_store.h"

namespace pelmora {

// The list view's model: a mirror of the core's item store, which stays the one source of truth
// and is written by readers and workers directly. The store's change notices are queued from
// whatever thread makes them and applied here, on the UI thread, in batches about every 20 ms,
// so no writer ever waits for the UI thread and the UI thread never waits for a writer.
// Columns "名称", "价格", "宝贝地址", "ID".
class ItemListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  static constexpr int kBatchMs = 20;

  explicit ItemListModel(ItemStore& store, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

  // An empty entry for a row that is not there.
  ItemEntry Entry(int row) const;
  // Applies what has been queued at once; the UI calls it before it acts on row numbers the
  // store may already have moved (after its own deletes, at a job's end).
  void Flush();
  // True while queued changes are being applied: a selection the view drops with removed rows
  // is no choice of the user's, and the store already knows.
  bool applying() const { return applying_; }

 signals:
  // The store selected or deselected a row (a worker marks the rows it copied).
  void RowSelectionChanged(int row, bool selected);
  void RowCountChanged(int row_count);

 private:
  void Apply(std::vector<ItemStoreChange> changes);
  void Append(int first_row, std::vector<ItemEntry> entries);
  void Remove(const std::vector<int>& rows);

  std::vector<ItemEntry> rows_;
  bool applying_ = false;
  CoreBridge bridge_;
  std::shared_ptr<ChangeInbox<ItemStoreChange>> inbox_;
  QTimer batch_timer_;
};

}  // namespace pelmora

#include "gui/models/item_list_model.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace pelmora {
namespace {

constexpr std::array<const char*, 4> kHeaders = {"名称", "价格", "宝贝地址", "ID"};

}  // namespace

ItemListModel::ItemListModel(ItemStore& store, QObject* parent) : QAbstractTableModel(parent) {
  batch_timer_.setSingleShot(true);
  batch_timer_.setInterval(kBatchMs);
  connect(&batch_timer_, &QTimer::timeout, this, &ItemListModel::Flush);
  inbox_ = ChangeInbox<ItemStoreChange>::Create(bridge_.sender(), [this] {
    if (!batch_timer_.isActive()) batch_timer_.start();
  });
  store.AddChangeObserver([inbox = inbox_](const ItemStoreChange& change) { inbox->Post(change); });
  // The rows already in the store came with the observer; show them at once.
  Flush();
}

int ItemListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ItemListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(kHeaders.size());
}

QVariant ItemListModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  return QString::fromStdString(ItemField(rows_[static_cast<std::size_t>(index.row())],
                                          static_cast<ItemColumn>(index.column())));
}

QVariant ItemListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= static_cast<int>(kHeaders.size())) {
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  return QString::fromUtf8(kHeaders[static_cast<std::size_t>(section)]);
}

ItemEntry ItemListModel::Entry(int row) const {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return {};
  return rows_[static_cast<std::size_t>(row)];
}

void ItemListModel::Flush() {
  batch_timer_.stop();
  std::vector<ItemStoreChange> changes = inbox_->Take();
  if (changes.empty()) return;
  applying_ = true;
  Apply(std::move(changes));
  applying_ = false;
}

void ItemListModel::Apply(std::vector<ItemStoreChange> changes) {
  const std::size_t count_before = rows_.size();
  for (std::size_t at = 0; at < changes.size(); ++at) {
    ItemStoreChange& change = changes[at];
    switch (change.kind) {
      case ItemStoreChange::Kind::kAppended: {
        // Readers append a row at a time: one insertion for the run of appends that follow.
        std::vector<ItemEntry> entries = std::move(change.rows);
        while (at + 1 < changes.size() &&
               changes[at + 1].kind == ItemStoreChange::Kind::kAppended) {
          std::vector<ItemEntry>& more = changes[++at].rows;
          entries.insert(entries.end(), std::make_move_iterator(more.begin()),
                         std::make_move_iterator(more.end()));
        }
        Append(change.row, std::move(entries));
        break;
      }
      case ItemStoreChange::Kind::kRemoved:
        Remove(change.removed_rows);
        break;
      case ItemStoreChange::Kind::kCleared:
        beginResetModel();
        rows_.clear();
        endResetModel();
        break;
      case ItemStoreChange::Kind::kSelected:
        emit RowSelectionChanged(change.row, change.selected);
        break;
    }
  }
  if (rows_.size() != count_before) emit RowCountChanged(static_cast<int>(rows_.size()));
}

void ItemListModel::Append(int first_row, std::vector<ItemEntry> entries) {
  if (entries.empty()) return;
  // The store appends only at its end, and the notices come in order: the mirror's end is there.
  Q_ASSERT(first_row == static_cast<int>(rows_.size()));
  const int first = static_cast<int>(rows_.size());
  beginInsertRows({}, first, first + static_cast<int>(entries.size()) - 1);
  rows_.insert(rows_.end(), std::make_move_iterator(entries.begin()),
               std::make_move_iterator(entries.end()));
  endInsertRows();
}

void ItemListModel::Remove(const std::vector<int>& rows) {
  // From the last run of neighbouring rows to the first, so the earlier indexes stay valid.
  std::size_t end = rows.size();
  while (end > 0) {
    std::size_t begin = end - 1;
    while (begin > 0 && rows[begin - 1] == rows[begin] - 1) --begin;
    const int first = rows[begin];
    const int last = rows[end - 1];
    beginRemoveRows({}, first, last);
    rows_.erase(rows_.begin() + first, rows_.begin() + last + 1);
    endRemoveRows();
    end = begin;
  }
}

}  // namespace pelmora

#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QTimer>
#include <deque>
#include <memory>
#include <string>

#include "gui/core_bridge.h"
#include "gui/models/change_inbox.h"
#include "model/memory_activity_log.h"

namespace pelmora {

// The operation record's model, one line per row: a mirror of the core's ActivityLog from its
// line notices, applied on the UI thread in batches about every 20 ms. It keeps the newest
// `max_lines` lines; older ones leave from the top.
class ActivityLogModel : public QAbstractListModel {
  Q_OBJECT

 public:
  static constexpr int kBatchMs = 20;
  static constexpr int kDefaultMaxLines = 5000;

  explicit ActivityLogModel(MemoryActivityLog& log, int max_lines = kDefaultMaxLines,
                            QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  // The lines shown, as one text with a line feed after each.
  QString Text() const;
  void Flush();

 private:
  const int max_lines_;
  std::deque<QString> lines_;
  CoreBridge bridge_;
  std::shared_ptr<ChangeInbox<std::string>> inbox_;
  QTimer batch_timer_;
};

}  // namespace pelmora

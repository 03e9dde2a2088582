#include "gui/models/activity_log_model.h"

#include <algorithm>

namespace pelmora {

ActivityLogModel::ActivityLogModel(MemoryActivityLog& log, int max_lines, QObject* parent)
    : QAbstractListModel(parent), max_lines_(std::max(1, max_lines)) {
  batch_timer_.setSingleShot(true);
  batch_timer_.setInterval(kBatchMs);
  connect(&batch_timer_, &QTimer::timeout, this, &ActivityLogModel::Flush);
  inbox_ = ChangeInbox<std::string>::Create(bridge_.sender(), [this] {
    if (!batch_timer_.isActive()) batch_timer_.start();
  });
  log.AddObserver([inbox = inbox_](const std::string& line) { inbox->Post(line); });
}

int ActivityLogModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

QVariant ActivityLogModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  return lines_[static_cast<std::size_t>(index.row())];
}

QString ActivityLogModel::Text() const {
  QString text;
  for (const QString& line : lines_) text += line + u'\n';
  return text;
}

void ActivityLogModel::Flush() {
  batch_timer_.stop();
  std::vector<std::string> arrived = inbox_->Take();
  if (arrived.empty()) return;
  // Of a batch longer than the lines kept only its end would stay.
  const std::size_t max_lines = static_cast<std::size_t>(max_lines_);
  const std::size_t skipped = arrived.size() > max_lines ? arrived.size() - max_lines : 0;
  const std::size_t incoming = arrived.size() - skipped;
  const std::size_t overflow =
      lines_.size() + incoming > max_lines ? lines_.size() + incoming - max_lines : 0;
  if (overflow > 0) {
    beginRemoveRows({}, 0, static_cast<int>(overflow) - 1);
    lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(overflow));
    endRemoveRows();
  }
  const int first = static_cast<int>(lines_.size());
  beginInsertRows({}, first, first + static_cast<int>(incoming) - 1);
  for (std::size_t at = skipped; at < arrived.size(); ++at) {
    std::string_view line = arrived[at];
    // Every message ends with CR LF; a row shows the line without it.
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    lines_.push_back(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
  }
  endInsertRows();
}

}  // namespace pelmora

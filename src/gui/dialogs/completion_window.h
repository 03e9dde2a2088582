#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <vector>

#include "package/item_failure.h"

class QLabel;
class QPushButton;

namespace pelmora {

class FailureListWindow;
struct JobTotals;

// "复制完成！": the totals of the last job, opened without blocking the main window. "点击查看为
// 什么会失败！" and beside it "明细" (the failed items with their causes) show only when items
// failed; "打开数据包文件夹" only when a package was written, and a line saying why none was
// when it was not.
class CompletionWindow : public QWidget {
  Q_OBJECT

 public:
  explicit CompletionWindow(QWidget* parent = nullptr);

  // `failed_items`: the job's failed items; `package_folder`: where the package went.
  void Show(const JobTotals& totals, const std::vector<ItemFailure>& failed_items,
            const QString& package_folder);

  // Null until "明细" first opened it.
  FailureListWindow* failure_list() const;

 signals:
  void FailureHelpRequested();

 private:
  // Lays the parts out at their designed places, moved and grown where their texts need it in
  // the font in use, and sizes the window to them.
  void Arrange();

  QLabel* done_;
  QLabel* total_;
  QLabel* successes_;
  QLabel* failures_;
  QLabel* not_written_;  // no package: that, and why
  QPushButton* why_failed_;
  QPushButton* failure_list_button_;
  QPushButton* open_folder_;
  QString package_folder_;
  std::vector<ItemFailure> failed_items_;
  QPointer<FailureListWindow> failure_list_;
};

}  // namespace pelmora

#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

namespace pelmora {

struct JobTotals;

// "复制完成！": the totals of the last job, opened without blocking the main window. "点击查看为
// 什么会失败！" shows only when items failed; "打开数据包文件夹" only when a package was written.
class CompletionWindow : public QWidget {
  Q_OBJECT

 public:
  explicit CompletionWindow(QWidget* parent = nullptr);

  // `package_folder`: where the package went.
  void Show(const JobTotals& totals, const QString& package_folder);

 signals:
  void FailureHelpRequested();

 private:
  QLabel* total_;
  QLabel* successes_;
  QLabel* failures_;
  QPushButton* why_failed_;
  QPushButton* open_folder_;
  QString package_folder_;
};

}  // namespace pelmora

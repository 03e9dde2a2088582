#pragma once

#include <QObject>

class QListView;
class QWidget;

namespace pelmora {

class ActivityLogModel;

// The operation record of the collection page: the tab "操作记录" of "选择夹1" with the view
// "编辑框2", which follows the newest line and copies the selected lines with the copy key.
class ActivityLogView : public QObject {
  Q_OBJECT

 public:
  // Places the view on `page`, which owns it.
  ActivityLogView(ActivityLogModel& model, QWidget* page);

 private:
  void CopySelectedLines();

  QListView* view_;
};

}  // namespace pelmora

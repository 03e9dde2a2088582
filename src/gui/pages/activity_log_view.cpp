/*
 * Builds a tab box with a list view over the log model and scrolls to the end whenever the model
 * reports inserted rows. The widgets belong to the page through Qt parenting, while this object
 * receives the copy action and makes the clipboard text from the view's selection.
 */
#include "gui/pages/activity_log_view.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QListView>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/models/activity_log_model.h"
#include "gui/named_control.h"
#include "gui/object_names.h"

namespace pelmora {

ActivityLogView::ActivityLogView(ActivityLogModel& model, QWidget* page) {
  auto* tabs =
      Named(new QTabWidget(page), object_names::kActivityLogTabs, QRect(10, 322, 674, 132));
  auto* tab = new QWidget;
  tab->setObjectName(QString::fromUtf8(object_names::kActivityLogPage));
  view_ = new QListView(tab);
  view_->setObjectName(QString::fromUtf8(object_names::kActivityLogView));
  view_->setAccessibleName(view_->objectName());
  view_->setModel(&model);
  view_->setUniformItemSizes(true);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  auto* layout = new QVBoxLayout(tab);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
  tabs->addTab(tab, QStringLiteral("操作记录"));
  // setModel has already connected the view's own handler, and Qt calls slots in connection order,
  // so the view knows the new rows before it scrolls.
  connect(&model, &QAbstractItemModel::rowsInserted, view_, &QListView::scrollToBottom);

  auto* copy = new QAction(view_);
  copy->setShortcut(QKeySequence::Copy);
  // Fires while the view has the focus, so the copy key keeps its meaning in the page's edit
  // boxes.
  copy->setShortcutContext(Qt::WidgetShortcut);
  view_->addAction(copy);
  connect(copy, &QAction::triggered, this, &ActivityLogView::CopySelectedLines);
}

void ActivityLogView::CopySelectedLines() {
  QModelIndexList rows = view_->selectionModel()->selectedRows();
  // The selection comes in no promised order, and indexes compare by row first: rows picked as 7,
  // then 3 are copied as 3, 7.
  std::sort(rows.begin(), rows.end());
  QString text;
  for (const QModelIndex& row : rows) text += row.data().toString() + u'\n';
  QApplication::clipboard()->setText(text);
}

}  // namespace pelmora

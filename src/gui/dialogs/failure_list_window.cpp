#include "gui/dialogs/failure_list_window.h"

#include <QHeaderView>
#include <QStringList>
#include <QTableWidget>
#include <QVBoxLayout>

#include "gui/messages.h"
#include "gui/object_names.h"
#include "gui/window_accessible.h"
#include "gui/window_placement.h"

namespace pelmora {

FailureListWindow::FailureListWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), table_(new QTableWidget(0, 3, this)) {
  using namespace window_messages;
  InstallWindowAccessibility();
  setObjectName(QString::fromUtf8(object_names::kFailureListWindow));
  setWindowTitle(QString::fromUtf8(kFailureListTitle));
  resize(640, 320);
  table_->setObjectName(QString::fromUtf8(object_names::kFailureTable));
  table_->setHorizontalHeaderLabels({QString::fromUtf8(kFailureListTitleColumn),
                                     QString::fromUtf8(kFailureListIdColumn),
                                     QString::fromUtf8(kFailureListCauseColumn)});
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->verticalHeader()->setVisible(false);
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->setColumnWidth(0, 300);
  table_->setColumnWidth(1, 110);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(table_);
}

void FailureListWindow::Show(const std::vector<ItemFailure>& failures) {
  table_->setRowCount(static_cast<int>(failures.size()));
  for (int row = 0; row < table_->rowCount(); ++row) {
    const ItemFailure& failure = failures[static_cast<std::size_t>(row)];
    const QStringList cells = {QString::fromStdString(failure.title),
                               QString::fromStdString(failure.item_id),
                               QString::fromStdString(FailureCauseText(failure))};
    for (int column = 0; column < cells.size(); ++column) {
      auto* cell = new QTableWidgetItem(cells[column]);
      cell->setToolTip(cells[column]);  // long titles and messages are cut in the cell
      table_->setItem(row, column, cell);
    }
  }
  if (!isVisible())
    PlaceWindow(*this, parentWidget() != nullptr ? parentWidget()->window() : nullptr);
  show();
  raise();
  activateWindow();
}

}  // namespace pelmora

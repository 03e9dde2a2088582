#pragma once

#include <QWidget>
#include <vector>

#include "package/item_failure.h"

class QTableWidget;

namespace pelmora {

// The failed items of the last job with their causes, one row each, opened from the completion
// window without blocking it or the main window.
class FailureListWindow : public QWidget {
  Q_OBJECT

 public:
  explicit FailureListWindow(QWidget* parent = nullptr);

  void Show(const std::vector<ItemFailure>& failures);

  QTableWidget* table() const { return table_; }

 private:
  QTableWidget* table_;
};

}  // namespace pelmora

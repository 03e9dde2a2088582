#pragma once

#include <QItemSelection>
#include <QObject>
#include <filesystem>
#include <thread>
#include <vector>

#include "gui/core_bridge.h"
#include "listio/list_file.h"
#include "model/item_entry.h"

class QLabel;
class QMenu;
class QPushButton;
class QTableView;
class QWidget;

namespace pelmora {

class ItemListModel;
class Session;
struct SpreadsheetResult;

// The item list of the collection page: the view "超级列表框1" over the store's mirror, the count
// beside "宝贝数：", the commands "删除", "清空", "导入列表" and "导出列表", and the context menu
// "列表菜单". The user's selection and current row go to the core store; a selection the store
// makes (a worker marks the rows it copied) comes back into the view.
class ItemListControls : public QObject {
  Q_OBJECT

 public:
  // Places the controls on `page`, which owns them.
  ItemListControls(Session& session, ItemListModel& model, QWidget* page);

  // The view and the commands that change the list are off while a job runs.
  void SetEditable(bool editable);

  QTableView* view() const { return view_; }
  QMenu* menu() const { return menu_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildView();
  void SizeColumns();
  void BuildCommands();
  void BuildMenu();

  void DeleteSelected();
  void ClearList();
  void ImportList();
  void ImportFrom(const QString& file);
  void ExportList();
  void ExportTo(const QString& file);
  void OpenLink();
  void OpenSpreadsheet();
  void ShowSpreadsheet(const std::filesystem::path& path, const SpreadsheetResult& result);
  void CopyCurrent(ItemColumn column);

  void ShowCount();
  void SyncSelectionToStore(const QItemSelection& selected, const QItemSelection& deselected);
  void FollowStoreSelection(int row, bool selected);
  int CurrentRow() const;

  Session& session_;
  ItemListModel& model_;
  QWidget* const page_;
  QTableView* view_ = nullptr;
  QLabel* count_ = nullptr;
  QPushButton* delete_ = nullptr;
  QPushButton* clear_ = nullptr;
  QPushButton* import_ = nullptr;
  QPushButton* export_ = nullptr;
  QMenu* menu_ = nullptr;
  bool following_store_selection_ = false;
  // The file last imported and its lines that were no rows, which saving the list over that file
  // keeps.
  std::filesystem::path imported_file_;
  std::vector<UnreadableLine> kept_lines_;
  CoreBridge bridge_;
  std::jthread spreadsheet_writer_;  // last: joined before anything it reports to goes away
};

}  // namespace pelmora

#pragma once

#include <QItemSelection>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <thread>
#include <vector>

#include "gui/core_bridge.h"
#include "model/item_entry.h"
#include "package/generation_job.h"

class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QProgressBar;
class QPushButton;
class QTableView;
class QTabWidget;

namespace pelmora {

class ActivityLogModel;
class AddressBox;
class CompletionWindow;
class ItemCollector;
class ItemListModel;
class Session;

// The page "采集": the address row with "添加到列表", the save path with "更改", the list view
// "超级列表框1" with its count, commands and context menu "列表菜单", the generation controls,
// a progress bar, and the operation record "编辑框2". Collecting and generating run on the
// core's own threads; what they change comes back through the two models and queued calls,
// so the page never waits for them and they never wait for the page.
class CollectionPage : public QWidget {
  Q_OBJECT

 public:
  explicit CollectionPage(Session& session, QWidget* parent = nullptr);
  // Stops the job and the readers still running (nothing is written) before the models go.
  ~CollectionPage() override;

  void SetSavePath(const QString& path);  // into "编辑框3" and the core's save target

  QLabel* address_label() const { return address_label_; }
  AddressBox* address_box() const { return address_box_; }
  QLineEdit* save_path_box() const { return save_path_box_; }
  QTableView* list_view() const { return list_view_; }
  ItemListModel* list_model() const { return list_model_; }
  ActivityLogModel* activity_log_model() const { return activity_log_model_; }
  QMenu* list_menu() const { return list_menu_; }
  // Null until "pms" first opened it.
  CompletionWindow* completion_window() const;
  GenerationJob* job() const { return job_.get(); }
  ItemCollector* collector() const { return collector_.get(); }

 signals:
  void FailureHelpRequested();

 private:
  void BuildListCommands();
  void BuildListMenu();
  void BuildActivityLogView();

  void AddToList();
  void ChangeSavePath();
  void DeleteSelected();
  void ClearList();
  void ImportList();
  void ImportFrom(const QString& file);
  void ExportList();
  void ExportTo(const QString& file);
  void OpenLink();
  void OpenSpreadsheet();
  void CopyCurrent(ItemColumn column);
  void Generate();
  void TogglePause();
  void Stop();
  void OpenCompletionWindow();

  // The job's callbacks, on the UI thread.
  void OnRunningChanged(bool running);
  void OnJobMessage(const QString& text);
  void OnCompletion(const JobTotals& totals);
  void OnJobProgress(const JobProgress& progress);

  void SetRunningState(bool running);
  void ShowCount();
  void ShowCollectProgress();
  void SyncSelectionToStore(const QItemSelection& selected, const QItemSelection& deselected);
  void FollowStoreSelection(int row, bool selected);
  int CurrentRow() const;

  Session& session_;
  ItemListModel* list_model_;
  ActivityLogModel* activity_log_model_;
  std::unique_ptr<ItemCollector> collector_;
  std::unique_ptr<GenerationJob> job_;
  JobTotals last_totals_;
  std::vector<ItemFailure> last_failures_;

  QLabel* address_label_ = nullptr;
  AddressBox* address_box_ = nullptr;
  QPushButton* add_to_list_ = nullptr;
  QLineEdit* save_path_box_ = nullptr;
  QPushButton* change_path_ = nullptr;
  QTableView* list_view_ = nullptr;
  QLabel* count_ = nullptr;
  QPushButton* delete_ = nullptr;
  QPushButton* clear_ = nullptr;
  QPushButton* import_ = nullptr;
  QPushButton* export_ = nullptr;
  QPushButton* generate_ = nullptr;
  QPushButton* pause_ = nullptr;
  QPushButton* stop_ = nullptr;
  QPushButton* pms_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QTabWidget* activity_log_tabs_ = nullptr;
  QListView* activity_log_view_ = nullptr;
  QMenu* list_menu_ = nullptr;
  QPointer<CompletionWindow> completion_;
  QTimer collect_progress_timer_;
  bool following_store_selection_ = false;
  CoreBridge bridge_;
  std::jthread spreadsheet_writer_;  // last: joined before the page goes
};

}  // namespace pelmora

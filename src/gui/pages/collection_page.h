#pragma once

#include <QTimer>
#include <QWidget>
#include <memory>

#include "acquire/item_collector.h"

class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QTableView;

namespace pelmora {

class ActivityLogModel;
class ActivityLogView;
class AddressBox;
class CompletionWindow;
class GenerationJob;
class ItemListControls;
class ItemListModel;
class JobControls;
class Session;

// The page "采集": the address row with "添加到列表" and the save path row with "更改", over three
// parts of its own: the item list with its commands, the package job, and the operation record
// "编辑框2". Collecting and generating run on the core's own threads; what they change comes
// back through the two models and the parts' bridges, so the page never waits for them and they
// never wait for the page.
class CollectionPage : public QWidget {
  Q_OBJECT

 public:
  explicit CollectionPage(Session& session, QWidget* parent = nullptr);
  // Stops the job and the readers still running (nothing is written) before the models go.
  ~CollectionPage() override;

  void SetSavePath(const QString& path);  // into "编辑框3" and the core's save target
  // A fresh path in the run directory, stamped by the session's clock; after each job that
  // wrote its package there, the next comes.
  void SetDefaultSavePath();

  QLabel* address_label() const { return address_label_; }
  AddressBox* address_box() const { return address_box_; }
  QLineEdit* save_path_box() const { return save_path_box_; }
  QTableView* list_view() const;
  ItemListModel* list_model() const { return list_model_; }
  ActivityLogModel* activity_log_model() const { return activity_log_model_; }
  QMenu* list_menu() const;
  // Null until "pms" first opened it.
  CompletionWindow* completion_window() const;
  GenerationJob* job() const;
  ItemCollector* collector() const { return collector_.get(); }

 signals:
  void FailureHelpRequested();

 private:
  void BuildAddressRow();
  void BuildSavePathRow();

  void AddToList();
  void ChangeSavePath();
  void ShowCollectProgress();
  void OnJobRunningChanged(bool running);
  void OnPackageWritten();

  Session& session_;
  ItemListModel* list_model_;
  ActivityLogModel* activity_log_model_;
  std::unique_ptr<ItemCollector> collector_;

  QLabel* address_label_ = nullptr;
  AddressBox* address_box_ = nullptr;
  QPushButton* add_to_list_ = nullptr;
  QLineEdit* save_path_box_ = nullptr;
  QPushButton* change_save_path_ = nullptr;
  QProgressBar* progress_ = nullptr;  // collecting's and the job's
  QTimer collect_progress_timer_;
  CollectProgress progress_before_press_;
  bool showing_press_progress_ = false;
  QString default_save_path_;

  std::unique_ptr<ItemListControls> item_list_;
  std::unique_ptr<JobControls> job_controls_;
  std::unique_ptr<ActivityLogView> activity_log_view_;
};

}  // namespace pelmora

#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <vector>

#include "gui/core_bridge.h"
#include "package/generation_job.h"

class QLineEdit;
class QProgressBar;
class QPushButton;
class QWidget;

namespace pelmora {

class CompletionWindow;
class ItemListModel;
class Session;

// The package job of the collection page: "生成数据包", "暂停"/"继续", "停止", the job's progress
// on the page's progress bar, and the completion window "复制完成！" at the job's end, which the
// small caption-less "pms" opens again. The job's workers report through the bridge and never
// wait for the page.
class JobControls : public QObject {
  Q_OBJECT

 public:
  // Places the buttons on `page`, which owns them; the job shows its progress on `progress` and
  // takes its save path from `save_path_box` when "生成数据包" is pressed.
  JobControls(Session& session, ItemListModel& list_model, QProgressBar& progress,
              QLineEdit& save_path_box, QWidget* page);

  // Null until "生成数据包" was first pressed with the credentials loaded.
  GenerationJob* job() const { return job_.get(); }
  // Null until "pms" first opened it.
  CompletionWindow* completion_window() const;

 signals:
  // The job started or ended: while it runs, what changes the list is off.
  void RunningChanged(bool running);
  // A job has ended with its package written.
  void PackageWritten();
  void FailureHelpRequested();

 private:
  void Generate();
  void StartJob();
  void TogglePause();
  void Stop();
  void OpenCompletionWindow();

  // The job's notices, on the UI thread.
  void OnRunningChanged(bool running);
  void OnJobMessage(const QString& text);
  void OnCompletion(const JobTotals& totals);
  void OnJobProgress(const JobProgress& progress);

  void SetRunningState(bool running);
  void ShowPauseCaption();
  void ClearJobSelection();

  Session& session_;
  ItemListModel& list_model_;
  QProgressBar& progress_;
  QLineEdit& save_path_box_;
  QWidget* const page_;
  QPushButton* generate_ = nullptr;
  QPushButton* pause_ = nullptr;
  QPushButton* stop_ = nullptr;
  QPushButton* show_completion_ = nullptr;
  QPointer<CompletionWindow> completion_;
  JobTotals last_totals_;
  std::vector<ItemFailure> last_failures_;
  QString last_package_folder_;
  CoreBridge bridge_;
  // Last: a job still running is abandoned (nothing is written) and its workers are joined
  // before the rest goes.
  std::unique_ptr<GenerationJob> job_;
};

}  // namespace pelmora

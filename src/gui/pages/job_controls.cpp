#include "gui/pages/job_controls.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <filesystem>

#include "base/utf8_path.h"
#include "gui/dialogs/completion_window.h"
#include "gui/dialogs/dialogs.h"
#include "gui/messages.h"
#include "gui/models/item_list_model.h"
#include "gui/named_control.h"
#include "gui/object_names.h"
#include "listio/save_path_check.h"
#include "session/session.h"

namespace pelmora {
namespace {

QString Utf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

JobControls::JobControls(Session& session, ItemListModel& list_model, QProgressBar& progress,
                         QLineEdit& save_path_box, QWidget* page)
    : session_(session),
      list_model_(list_model),
      progress_(progress),
      save_path_box_(save_path_box),
      page_(page) {
  using namespace object_names;
  generate_ = NamedButton(page_, kGenerate, QStringLiteral("生成数据包"), QRect(574, 202, 110, 28));
  pause_ = NamedButton(page_, kPause, QStringLiteral("暂停"), QRect(574, 234, 110, 26));
  stop_ = NamedButton(page_, kStop, QStringLiteral("停止"), QRect(574, 264, 110, 26));
  // Small and without a caption; it opens the completion window of the last job.
  show_completion_ = NamedButton(page_, kShowCompletion, QString(), QRect(668, 296, 16, 16));
  connect(generate_, &QPushButton::clicked, this, &JobControls::Generate);
  connect(pause_, &QPushButton::clicked, this, &JobControls::TogglePause);
  connect(stop_, &QPushButton::clicked, this, &JobControls::Stop);
  connect(show_completion_, &QPushButton::clicked, this, &JobControls::OpenCompletionWindow);
  SetRunningState(false);
}

CompletionWindow* JobControls::completion_window() const { return completion_; }

void JobControls::Generate() {
  list_model_.Flush();
  if (job_ == nullptr) {
    job_ = session_.CreateJob(JobCallbacks{
        .on_running_changed = bridge_.Relay([this](bool running) { OnRunningChanged(running); }),
        .on_message = bridge_.Relay(
            [this](const std::string& text) { OnJobMessage(QString::fromStdString(text)); }),
        .on_completion = bridge_.Relay([this](const JobTotals& totals) { OnCompletion(totals); }),
        .on_progress =
            bridge_.Relay([this](const JobProgress& progress) { OnJobProgress(progress); }),
    });
    if (job_ == nullptr) {
      Dialogs::Inform(page_, QString::fromUtf8(window_messages::kNoticeTitle),
                      QString::fromUtf8(window_messages::kNoCredentials));
      return;
    }
  }
  if (session_.store().RowCount() == 0) return;  // nothing to ask about
  // Typed, pasted or set by assistive technology: the box's text is the path.
  const std::string path = save_path_box_.text().toStdString();
  session_.app_state().SetSavePath(path);
  // The file the job would write, read as the job reads it (".csv" added, a link followed). A
  // path that cannot take a package is the job's to refuse, before any item is fetched.
  const SavePathCheck place = CheckSavePath(path);
  if (place.ok() && std::filesystem::exists(Utf8Path(place.package_file))) {
    // The file may be the package of an earlier job, whose rows have left the list.
    Dialogs::Ask(page_, QString::fromUtf8(window_messages::kNoticeTitle),
                 QString::fromUtf8(window_messages::kReplacePackage)
                     .arg(QString::fromStdString(place.package_file)),
                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
                 [this](QMessageBox::StandardButton answer) {
                   if (answer == QMessageBox::Yes) StartJob();
                 });
    return;
  }
  StartJob();
}

void JobControls::StartJob() {
  if (job_->StartJob()) {
    SetRunningState(true);
    OnJobProgress({.done = 0, .failures = 0, .total = job_->Totals().total});
  }
  list_model_.Flush();
}

void JobControls::TogglePause() {
  if (job_ == nullptr) return;
  job_->TogglePause();
  ShowPauseCaption();
}

void JobControls::Stop() {
  if (job_ == nullptr || !job_->running()) return;
  // The workers go on while the question is open; the job may have ended by the answer.
  Dialogs::Ask(page_, QString::fromUtf8(window_messages::kStopTitle),
               QString::fromUtf8(window_messages::kStopQuestion),
               QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel,
               [this](QMessageBox::StandardButton answer) {
                 if (answer == QMessageBox::Yes) {
                   job_->StopJob(GenerationJob::FinishedRows::kWrite);
                 } else if (answer == QMessageBox::No) {
                   job_->StopJob(GenerationJob::FinishedRows::kDiscard);
                 }
               });
}

void JobControls::OpenCompletionWindow() {
  if (completion_ == nullptr) {
    completion_ = new CompletionWindow(page_);
    connect(completion_, &CompletionWindow::FailureHelpRequested, this,
            &JobControls::FailureHelpRequested);
  }
  completion_->Show(last_totals_, last_failures_, last_package_folder_);
}

void JobControls::OnRunningChanged(bool running) {
  // At a job's end its successful rows have just left the store: show that before the list
  // takes clicks again.
  if (!running && job_ != nullptr && !job_->Totals().written) ClearJobSelection();
  list_model_.Flush();
  SetRunningState(running);
}

void JobControls::ClearJobSelection() {
  // The job marks the rows it copied by selecting them (it cleared the user's selection as it
  // started), and takes them out of the list with the package written. Without a package the
  // marks must not stay: the next "删除" would take every copied row.
  ItemStore& store = session_.store();
  for (const int row : store.SelectedRows()) store.SelectRow(row, false);
}

void JobControls::OnJobMessage(const QString& text) {
  Dialogs::Inform(page_, QString::fromUtf8(window_messages::kNoticeTitle), text);
}

void JobControls::OnCompletion(const JobTotals& totals) {
  list_model_.Flush();
  last_totals_ = totals;
  // Final by now; only this thread starts the next job, which would replace it.
  last_failures_ = job_->FailedItems();
  // Taken now: the save path moves on once the package is written.
  last_package_folder_ =
      QString::fromStdString(PathUtf8(Utf8Path(job_->PackageFile()).parent_path()));
  // The totals as the completion window tells them: rows a stop left undone count as failures.
  progress_.setRange(0, std::max(1, totals.total));
  progress_.setValue(totals.total);
  progress_.setFormat(QString::fromUtf8(totals.written ? window_messages::kJobTotals
                                                       : window_messages::kJobTotalsNotWritten)
                          .arg(totals.total)
                          .arg(totals.successes)
                          .arg(totals.failures));
  show_completion_->click();
  if (totals.written) emit PackageWritten();
}

void JobControls::OnJobProgress(const JobProgress& progress) {
  progress_.setRange(0, std::max(1, progress.total));
  progress_.setValue(progress.done);
  progress_.setFormat(QString::fromUtf8(window_messages::kGeneratingProgress)
                          .arg(progress.done)
                          .arg(progress.total)
                          .arg(progress.failures));
}

void JobControls::SetRunningState(bool running) {
  generate_->setEnabled(!running);
  emit RunningChanged(running);
  pause_->setEnabled(running);
  stop_->setEnabled(running);
  if (job_ != nullptr) ShowPauseCaption();
}

void JobControls::ShowPauseCaption() {
  pause_->setText(Utf8(job_->PauseCaption()));
  pause_->setAccessibleName(pause_->text());
}

}  // namespace pelmora

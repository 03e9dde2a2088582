/*
 * Lays out the collecting page and ties its parts to one session. A press on the add button hands
 * the address text to the collector, after which a timer polls the collector's counts into the
 * progress bar until it is idle. The same bar and the save path box are lent to the job controls,
 * whose signals lock the page during a job and renew the default path after one. The models are
 * children of the page, while the parts are held by unique_ptr and taken down in a set order.
 */
#include "gui/pages/collection_page.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>

#include "acquire/item_collector.h"
#include "gui/dialogs/dialogs.h"
#include "gui/messages.h"
#include "gui/models/activity_log_model.h"
#include "gui/models/item_list_model.h"
#include "gui/named_control.h"
#include "gui/object_names.h"
#include "gui/pages/activity_log_view.h"
#include "gui/pages/item_list_controls.h"
#include "gui/pages/job_controls.h"
#include "gui/widgets/address_box.h"
#include "listio/messages.h"
#include "listio/save_path.h"
#include "model/run_paths.h"
#include "session/session.h"

namespace pelmora {
namespace {

// Milliseconds between two looks at the collector's counts, so the bar is renewed about ten times
// a second while readers work.
constexpr int kCollectProgressMs = 100;

}  // namespace

CollectionPage::CollectionPage(Session& session, QWidget* parent)
    : QWidget(parent),
      session_(session),
      list_model_(new ItemListModel(session.store(), this)),
      activity_log_model_(
          new ActivityLogModel(session.log(), ActivityLogModel::kDefaultMaxLines, this)),
      collector_(session.CreateCollector()) {
  setObjectName(QString::fromUtf8(object_names::kCollectionPage));
  BuildAddressRow();
  BuildSavePathRow();
  item_list_ = std::make_unique<ItemListControls>(session_, *list_model_, this);
  progress_ = Named(new QProgressBar(this), object_names::kProgress, QRect(124, 298, 440, 18));
  // Qt shows a moving busy bar for a range of 0 to 0, so an empty bar is 0 of 1.
  progress_->setRange(0, 1);
  progress_->setValue(0);
  progress_->setTextVisible(true);
  // An empty format replaces Qt's default percentage. Text stays switched on for the formats set
  // later.
  progress_->setFormat(QString());
  // Takes the bar and the path box by reference, so both must have been made by now.
  job_controls_ =
      std::make_unique<JobControls>(session_, *list_model_, *progress_, *save_path_box_, this);
  connect(job_controls_.get(), &JobControls::RunningChanged, this,
          &CollectionPage::OnJobRunningChanged);
  connect(job_controls_.get(), &JobControls::PackageWritten, this,
          &CollectionPage::OnPackageWritten);
  connect(job_controls_.get(), &JobControls::FailureHelpRequested, this,
          &CollectionPage::FailureHelpRequested);
  activity_log_view_ = std::make_unique<ActivityLogView>(*activity_log_model_, this);

  collect_progress_timer_.setInterval(kCollectProgressMs);
  connect(&collect_progress_timer_, &QTimer::timeout, this, &CollectionPage::ShowCollectProgress);
}

// The explicit resets fix the order: the job ends first, while the list controls and the log view
// still exist. Left to the compiler, the members would go in reverse order of declaration, the log
// view before the job.
CollectionPage::~CollectionPage() {
  // A job or readers still at work are stopped here; their threads never wait for this one.
  job_controls_.reset();
  collector_.reset();
}

void CollectionPage::BuildAddressRow() {
  using namespace object_names;
  address_label_ = Captioned(new QLabel(QStringLiteral("商品地址："), this), kAddressLabel,
                             QRect(10, 12, 72, 22));
  address_box_ = Named(new AddressBox(this), kAddressBox, QRect(84, 10, 470, 26));
  address_box_->setText(QString::fromUtf8(window_messages::kItemPlaceholder));
  add_to_list_ =
      NamedButton(this, kAddToList, QStringLiteral("添加到列表"), QRect(564, 9, 120, 28));
  connect(add_to_list_, &QPushButton::clicked, this, &CollectionPage::AddToList);
  // The button beside the box is its default; a click on it does nothing while it is off.
  connect(address_box_, &QLineEdit::returnPressed, add_to_list_, &QPushButton::click);
}

void CollectionPage::BuildSavePathRow() {
  using namespace object_names;
  Captioned(new QLabel(QStringLiteral("保存路径："), this), kSavePathLabel, QRect(10, 46, 72, 22));
  save_path_box_ = Named(new QLineEdit(this), kSavePathBox, QRect(84, 44, 470, 26));
  change_save_path_ =
      NamedButton(this, kChangeSavePath, QStringLiteral("更改"), QRect(564, 43, 120, 28));
  connect(change_save_path_, &QPushButton::clicked, this, &CollectionPage::ChangeSavePath);
}

// This getter and the three below reach through the parts, so they may be called once the
// constructor has made those parts and until the destructor resets them.
QTableView* CollectionPage::list_view() const { return item_list_->view(); }

QMenu* CollectionPage::list_menu() const { return item_list_->menu(); }

CompletionWindow* CollectionPage::completion_window() const {
  return job_controls_->completion_window();
}

GenerationJob* CollectionPage::job() const { return job_controls_->job(); }

// Box and core are set together; setting the box alone would leave the core with the former
// target. The path crosses as UTF-8.
void CollectionPage::SetSavePath(const QString& path) {
  save_path_box_->setText(path);
  session_.app_state().SetSavePath(path.toStdString());
}

// Remembers the generated path, since OnPackageWritten recognizes an untouched default by
// comparing the box's text with it.
void CollectionPage::SetDefaultSavePath() {
  default_save_path_ =
      QString::fromStdString(DefaultSavePath(session_.run_directory(), session_.clock()));
  SetSavePath(default_save_path_);
}

void CollectionPage::OnPackageWritten() {
  // The next job would replace the package just written; a path of the user's own stays, and
  // they are asked before it is replaced.
  if (save_path_box_->text() == default_save_path_) SetDefaultSavePath();
}

void CollectionPage::AddToList() {
  // Until this press's readers report, the bar tells of nothing: not an earlier shop's pages,
  // nor the last job.
  progress_->setRange(0, 1);
  progress_->setValue(0);
  progress_->setFormat(QString());
  // Taken before the readers can start. Taken after AddToList, it could already hold their first
  // counts, and ShowCollectProgress would see no change.
  progress_before_press_ = collector_->Progress();
  showing_press_progress_ = false;
  collector_->AddToList(address_box_->text().toStdString());
  ShowCollectProgress();
  // Started after the first look, which may stop the timer. If the collector is already idle, the
  // first tick stops it again.
  collect_progress_timer_.start();
}

void CollectionPage::ChangeSavePath() {
  Dialogs::ChooseFile(this, Dialogs::FileMode::kSave,
                      QString::fromUtf8(object_names::kSavePathDialog),
                      QString::fromUtf8(window_messages::kPackageFileFilter), QStringLiteral("csv"),
                      [this](const QString& chosen) {
                        // The result is shown and stored before its validity is tested, so the
                        // user sees the name that the notice is about. The core also gets the
                        // target from ChooseSavePath, which the page's own SetSavePath does not
                        // pass. The remembered default is left alone.
                        const ChosenSavePath path = ChooseSavePath(chosen.toStdString());
                        save_path_box_->setText(QString::fromStdString(path.path));
                        session_.app_state().SetSavePath(path.path, path.target);
                        if (!path.valid) {
                          Dialogs::Inform(this, QString::fromUtf8(window_messages::kNoticeTitle),
                                          QString::fromUtf8(listio_text::kBadFileName));
                        }
                      });
}

// Runs once at the press and then on each tick. Say the last shop ended at 5 of 5: the bar stays
// empty while the counts still read 5 of 5, and once they read 0 of 5 the flag is set. It stays
// set until the next press, so the new shop's own 5 of 5 is shown although it equals the snapshot.
void CollectionPage::ShowCollectProgress() {
  const CollectProgress progress = collector_->Progress();
  // The collector's counts change once this press's readers start (they restart at page 0).
  showing_press_progress_ = showing_press_progress_ ||
                            progress.pages_read != progress_before_press_.pages_read ||
                            progress.page_count != progress_before_press_.page_count;
  // A page count of 0 means there is no total to show yet, and as a range it would turn the bar
  // into a busy one.
  if (showing_press_progress_ && progress.page_count > 0) {
    progress_->setRange(0, progress.page_count);
    // QProgressBar ignores a value above its maximum, so the count is capped to let the bar fill.
    progress_->setValue(std::min(progress.pages_read, progress.page_count));
    progress_->setFormat(QString::fromUtf8(window_messages::kCollectingProgress));
  }
  if (collector_->Idle()) collect_progress_timer_.stop();
}

// Locks what would change the list or the save path while a job runs, and frees it when the job
// ends.
void CollectionPage::OnJobRunningChanged(bool running) {
  add_to_list_->setEnabled(!running);
  change_save_path_->setEnabled(!running);
  item_list_->SetEditable(!running);
}

}  // namespace pelmora

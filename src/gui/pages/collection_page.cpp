#include "gui/pages/collection_page.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "acquire/item_collector.h"
#include "gui/dialogs/completion_window.h"
#include "gui/dialogs/dialogs.h"
#include "gui/messages.h"
#include "gui/models/activity_log_model.h"
#include "gui/models/item_list_model.h"
#include "gui/named_control.h"
#include "gui/object_names.h"
#include "gui/widgets/address_box.h"
#include "listio/list_file.h"
#include "listio/messages.h"
#include "listio/save_path.h"
#include "listio/spreadsheet_file.h"
#include "session/session.h"
#include "text/web_address.h"

namespace pelmora {
namespace {

constexpr int kCollectProgressMs = 100;

QString Utf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

CollectionPage::CollectionPage(Session& session, QWidget* parent)
    : QWidget(parent),
      session_(session),
      list_model_(new ItemListModel(session.store(), this)),
      activity_log_model_(
          new ActivityLogModel(session.log(), ActivityLogModel::kDefaultMaxLines, this)),
      collector_(session.CreateCollector()) {
  using namespace window_messages;
  setObjectName(QString::fromUtf8(object_names::kCollectionPage));

  address_label_ = Captioned(new QLabel(QStringLiteral("商品地址："), this),
                             object_names::kAddressLabel, QRect(10, 12, 72, 22));
  address_box_ = Named(new AddressBox(this), object_names::kAddressBox, QRect(84, 10, 470, 26));
  address_box_->setText(QString::fromUtf8(kItemPlaceholder));
  add_to_list_ = NamedButton(this, object_names::kAddToList, QStringLiteral("添加到列表"),
                             QRect(564, 9, 120, 28));
  connect(add_to_list_, &QPushButton::clicked, this, &CollectionPage::AddToList);

  Captioned(new QLabel(QStringLiteral("保存路径："), this), object_names::kSavePathLabel,
            QRect(10, 46, 72, 22));
  save_path_box_ = Named(new QLineEdit(this), object_names::kSavePathBox, QRect(84, 44, 470, 26));
  connect(save_path_box_, &QLineEdit::textEdited, this,
          [this](const QString& text) { session_.app_state().SetSavePath(text.toStdString()); });
  change_path_ = NamedButton(this, object_names::kChangeSavePath, QStringLiteral("更改"),
                             QRect(564, 43, 120, 28));
  connect(change_path_, &QPushButton::clicked, this, &CollectionPage::ChangeSavePath);

  list_view_ = Named(new QTableView(this), object_names::kItemList, QRect(10, 78, 554, 214));
  list_view_->setModel(list_model_);
  list_view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_view_->setWordWrap(false);
  list_view_->verticalHeader()->hide();
  list_view_->verticalHeader()->setDefaultSectionSize(20);
  list_view_->horizontalHeader()->setHighlightSections(false);
  for (const auto& [column, width] : {std::pair{0, 500}, {1, 100}, {2, 50}, {3, 100}}) {
    list_view_->setColumnWidth(column, width);
  }
  list_view_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(list_view_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &CollectionPage::SyncSelectionToStore);
  connect(list_view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { session_.store().SetCurrentRow(current.row()); });
  connect(list_model_, &ItemListModel::RowSelectionChanged, this,
          &CollectionPage::FollowStoreSelection);
  connect(list_model_, &ItemListModel::RowCountChanged, this, &CollectionPage::ShowCount);

  BuildListCommands();
  BuildListMenu();
  BuildActivityLogView();
  SetRunningState(false);
  ShowCount();

  collect_progress_timer_.setInterval(kCollectProgressMs);
  connect(&collect_progress_timer_, &QTimer::timeout, this, &CollectionPage::ShowCollectProgress);
}

CollectionPage::~CollectionPage() {
  // A job or readers still at work are stopped here; their threads never wait for this one.
  job_.reset();
  collector_.reset();
  // The view drops its selection as the children go, when this is no CollectionPage any more.
  list_view_->selectionModel()->disconnect(this);
  list_model_->disconnect(this);
}

void CollectionPage::BuildListCommands() {
  Captioned(new QLabel(QStringLiteral("宝贝数："), this), object_names::kItemCountLabel,
            QRect(10, 298, 48, 20));
  count_ = Named(new QLabel(this), object_names::kItemCount, QRect(58, 298, 60, 20));
  progress_ = Named(new QProgressBar(this), object_names::kProgress, QRect(124, 298, 440, 18));
  progress_->setRange(0, 1);
  progress_->setValue(0);
  progress_->setTextVisible(true);
  progress_->setFormat(QString());

  delete_ =
      NamedButton(this, object_names::kDeleteRows, QStringLiteral("删除"), QRect(574, 78, 110, 26));
  clear_ =
      NamedButton(this, object_names::kClearList, QStringLiteral("清空"), QRect(574, 108, 110, 26));
  import_ = NamedButton(this, object_names::kImportList, QStringLiteral("导入列表"),
                        QRect(574, 138, 110, 26));
  export_ = NamedButton(this, object_names::kExportList, QStringLiteral("导出列表"),
                        QRect(574, 168, 110, 26));
  generate_ = NamedButton(this, object_names::kGenerate, QStringLiteral("生成数据包"),
                          QRect(574, 202, 110, 28));
  pause_ =
      NamedButton(this, object_names::kPause, QStringLiteral("暂停"), QRect(574, 234, 110, 26));
  stop_ = NamedButton(this, object_names::kStop, QStringLiteral("停止"), QRect(574, 264, 110, 26));
  // Small and without a caption; it opens the completion window of the last job.
  pms_ = NamedButton(this, object_names::kShowCompletion, QString(), QRect(668, 296, 16, 16));

  connect(delete_, &QPushButton::clicked, this, &CollectionPage::DeleteSelected);
  connect(clear_, &QPushButton::clicked, this, &CollectionPage::ClearList);
  connect(import_, &QPushButton::clicked, this, &CollectionPage::ImportList);
  connect(export_, &QPushButton::clicked, this, &CollectionPage::ExportList);
  connect(generate_, &QPushButton::clicked, this, &CollectionPage::Generate);
  connect(pause_, &QPushButton::clicked, this, &CollectionPage::TogglePause);
  connect(stop_, &QPushButton::clicked, this, &CollectionPage::Stop);
  connect(pms_, &QPushButton::clicked, this, &CollectionPage::OpenCompletionWindow);
}

void CollectionPage::BuildListMenu() {
  using namespace window_messages;
  list_menu_ = new QMenu(QString::fromUtf8(kListMenu), this);
  list_menu_->setObjectName(QString::fromUtf8(kListMenu));
  auto add = [this](const char* caption, void (CollectionPage::*handler)()) {
    QAction* action = list_menu_->addAction(QString::fromUtf8(caption));
    action->setObjectName(QString::fromUtf8(caption));
    connect(action, &QAction::triggered, this, handler);
  };
  add(kMenuExport, &CollectionPage::ExportList);
  add(kMenuOpenLink, &CollectionPage::OpenLink);
  add(kMenuSpreadsheet, &CollectionPage::OpenSpreadsheet);
  list_menu_->addSeparator();
  QAction* copy_address = list_menu_->addAction(QString::fromUtf8(kMenuCopyAddress));
  copy_address->setObjectName(QString::fromUtf8(kMenuCopyAddress));
  connect(copy_address, &QAction::triggered, this,
          [this] { CopyCurrent(ItemColumn::kPageAddress); });
  QAction* copy_title = list_menu_->addAction(QString::fromUtf8(kMenuCopyTitle));
  copy_title->setObjectName(QString::fromUtf8(kMenuCopyTitle));
  connect(copy_title, &QAction::triggered, this, [this] { CopyCurrent(ItemColumn::kTitle); });
  add(kMenuDelete, &CollectionPage::DeleteSelected);
  list_menu_->addSeparator();
  connect(list_view_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { list_menu_->popup(list_view_->viewport()->mapToGlobal(at)); });
}

void CollectionPage::BuildActivityLogView() {
  activity_log_tabs_ =
      Named(new QTabWidget(this), object_names::kActivityLogTabs, QRect(10, 322, 674, 132));
  auto* page = new QWidget;
  page->setObjectName(QString::fromUtf8(object_names::kActivityLogPage));
  activity_log_view_ = new QListView(page);
  activity_log_view_->setObjectName(QString::fromUtf8(object_names::kActivityLogView));
  activity_log_view_->setAccessibleName(activity_log_view_->objectName());
  activity_log_view_->setModel(activity_log_model_);
  activity_log_view_->setUniformItemSizes(true);
  activity_log_view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  activity_log_view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(activity_log_view_);
  activity_log_tabs_->addTab(page, QStringLiteral("操作记录"));
  connect(activity_log_model_, &QAbstractItemModel::rowsInserted, activity_log_view_,
          &QListView::scrollToBottom);

  auto* copy = new QAction(activity_log_view_);
  copy->setShortcut(QKeySequence::Copy);
  copy->setShortcutContext(Qt::WidgetShortcut);
  activity_log_view_->addAction(copy);
  connect(copy, &QAction::triggered, this, [this] {
    QModelIndexList rows = activity_log_view_->selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end());
    QString text;
    for (const QModelIndex& row : rows) text += row.data().toString() + u'\n';
    QApplication::clipboard()->setText(text);
  });
}

CompletionWindow* CollectionPage::completion_window() const { return completion_; }

void CollectionPage::SetSavePath(const QString& path) {
  save_path_box_->setText(path);
  session_.app_state().SetSavePath(path.toStdString());
}

void CollectionPage::AddToList() {
  collector_->AddToList(address_box_->text().toStdString());
  ShowCollectProgress();
  collect_progress_timer_.start();
}

void CollectionPage::ChangeSavePath() {
  Dialogs::ChooseFile(this, Dialogs::FileMode::kSave,
                      QString::fromUtf8(object_names::kSavePathDialog),
                      QString::fromUtf8(window_messages::kPackageFileFilter), QStringLiteral("csv"),
                      [this](const QString& chosen) {
                        const ChosenSavePath path = ChooseSavePath(chosen.toStdString());
                        save_path_box_->setText(QString::fromStdString(path.path));
                        session_.app_state().SetSavePath(path.path, path.target);
                        if (!path.valid) {
                          Dialogs::Inform(this, QString::fromUtf8(window_messages::kNoticeTitle),
                                          QString::fromUtf8(listio_text::kBadFileName));
                        }
                      });
}

void CollectionPage::DeleteSelected() {
  session_.store().DeleteSelectedRows();
  list_model_->Flush();
}

void CollectionPage::ClearList() {
  session_.store().Clear();
  list_model_->Flush();
}

void CollectionPage::ImportList() {
  Dialogs::ChooseFile(this, Dialogs::FileMode::kOpen,
                      QString::fromUtf8(object_names::kListFileDialog),
                      QString::fromUtf8(window_messages::kListFileFilter), QStringLiteral("txt"),
                      [this](const QString& chosen) { ImportFrom(chosen); });
}

void CollectionPage::ImportFrom(const QString& file) {
  const std::optional<ImportedList> imported =
      pelmora::ImportList(session_.store(), file.toStdString());
  list_model_->Flush();
  if (!imported) {
    Dialogs::Inform(this, QString::fromUtf8(window_messages::kNoticeTitle),
                    QString::fromUtf8(listio_text::kImportFailed));
    return;
  }
  if (imported->repeats > 0) {
    session_.log().AppendRecord(listio_text::RepeatsSkippedLine(imported->repeats));
  }
  Dialogs::Inform(this, QString::fromUtf8(listio_text::kImportedTitle),
                  QString::fromUtf8(listio_text::kImported));
}

void CollectionPage::ExportList() {
  if (session_.store().RowCount() == 0) return;
  Dialogs::ChooseFile(this, Dialogs::FileMode::kSave,
                      QString::fromUtf8(object_names::kListFileDialog),
                      QString::fromUtf8(window_messages::kListFileFilter), QStringLiteral("txt"),
                      [this](const QString& chosen) { ExportTo(chosen); });
}

void CollectionPage::ExportTo(const QString& file) {
  if (pelmora::ExportList(session_.store(), file.toStdString())) {
    Dialogs::Inform(this, window()->windowTitle(), QString::fromUtf8(listio_text::kExported));
  } else {
    Dialogs::Inform(this, QString::fromUtf8(window_messages::kNoticeTitle),
                    QString::fromUtf8(listio_text::kExportFailed));
  }
}

void CollectionPage::OpenLink() {
  const std::string address = list_model_->Entry(CurrentRow()).page_address;
  if (address.empty()) return;
  const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
  if (url.isValid() && IsWebAddress(address)) {
    Dialogs::OpenExternally(url);
  } else {
    session_.log().AppendRecord(std::string(window_messages::kNotAWebAddress) + address + "\r\n");
  }
}

void CollectionPage::OpenSpreadsheet() {
  if (spreadsheet_writer_.joinable()) return;  // one write at a time; it is on its way
  const std::filesystem::path path = SpreadsheetPath(session_.run_directory());
  spreadsheet_writer_ = bridge_.RunThenCallBack(
      [path, rows = session_.store().Rows()](std::stop_token) {
        return WriteSpreadsheet(rows, path);
      },
      [this, path](const SpreadsheetResult& result) {
        spreadsheet_writer_.join();
        if (result.written) {
          Dialogs::OpenExternally(QUrl::fromLocalFile(QString::fromStdString(path.string())));
        } else {
          Dialogs::Inform(this, QString::fromUtf8(window_messages::kNoticeTitle),
                          QString::fromUtf8(window_messages::kSpreadsheetFailed)
                              .arg(QString::fromStdString(path.string()),
                                   QString::fromStdString(result.error)));
        }
      });
}

void CollectionPage::CopyCurrent(ItemColumn column) {
  QApplication::clipboard()->setText(
      QString::fromStdString(ItemField(list_model_->Entry(CurrentRow()), column)));
}

void CollectionPage::Generate() {
  list_model_->Flush();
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
      Dialogs::Inform(this, QString::fromUtf8(window_messages::kNoticeTitle),
                      QString::fromUtf8(window_messages::kNoCredentials));
      return;
    }
  }
  if (job_->StartJob()) {
    SetRunningState(true);
    OnJobProgress({.done = 0, .failures = 0, .total = job_->Totals().total});
  }
  list_model_->Flush();
}

void CollectionPage::TogglePause() {
  if (job_ == nullptr) return;
  job_->TogglePause();
  pause_->setText(Utf8(job_->PauseCaption()));
  pause_->setAccessibleName(pause_->text());
}

void CollectionPage::Stop() {
  if (job_ == nullptr || !job_->running()) return;
  // The workers go on while the question is open; the job may have ended by the answer.
  Dialogs::Ask(this, QString::fromUtf8(window_messages::kStopTitle),
               QString::fromUtf8(window_messages::kStopQuestion),
               QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel,
               [this](QMessageBox::StandardButton answer) {
                 if (answer == QMessageBox::Yes) {
                   job_->StopJob(true);
                 } else if (answer == QMessageBox::No) {
                   job_->StopJob(false);
                 }
               });
}

void CollectionPage::OpenCompletionWindow() {
  if (completion_ == nullptr) {
    completion_ = new CompletionWindow(this);
    connect(completion_, &CompletionWindow::FailureHelpRequested, this,
            &CollectionPage::FailureHelpRequested);
  }
  const QString package = QString::fromStdString(session_.app_state().save_path());
  completion_->Show(last_totals_, last_failures_,
                    package.isEmpty() ? QString() : QFileInfo(package).absolutePath());
}

void CollectionPage::OnRunningChanged(bool running) {
  // At a job's end its successful rows have just left the store: show that before the list
  // takes clicks again.
  list_model_->Flush();
  SetRunningState(running);
}

void CollectionPage::OnJobMessage(const QString& text) {
  Dialogs::Inform(this, QString::fromUtf8(window_messages::kNoticeTitle), text);
}

void CollectionPage::OnCompletion(const JobTotals& totals) {
  list_model_->Flush();
  last_totals_ = totals;
  // Final by now; only this thread starts the next job, which would replace it.
  last_failures_ = job_->FailedItems();
  pms_->click();
}

void CollectionPage::OnJobProgress(const JobProgress& progress) {
  progress_->setRange(0, std::max(1, progress.total));
  progress_->setValue(progress.done);
  progress_->setFormat(QString::fromUtf8(window_messages::kGeneratingProgress)
                           .arg(progress.done)
                           .arg(progress.total)
                           .arg(progress.failures));
}

void CollectionPage::SetRunningState(bool running) {
  for (QWidget* control : std::initializer_list<QWidget*>{
           generate_, add_to_list_, import_, change_path_, list_view_, delete_, clear_}) {
    control->setEnabled(!running);
  }
  pause_->setEnabled(running);
  stop_->setEnabled(running);
  if (job_ != nullptr) {
    pause_->setText(Utf8(job_->PauseCaption()));
    pause_->setAccessibleName(pause_->text());
  }
}

void CollectionPage::ShowCount() { count_->setText(QString::number(list_model_->rowCount())); }

void CollectionPage::ShowCollectProgress() {
  const CollectProgress progress = collector_->Progress();
  if (progress.page_count > 0) {
    progress_->setRange(0, progress.page_count);
    progress_->setValue(std::min(progress.pages_read, progress.page_count));
    progress_->setFormat(QString::fromUtf8(window_messages::kCollectingProgress));
  }
  if (collector_->Idle()) collect_progress_timer_.stop();
}

void CollectionPage::SyncSelectionToStore(const QItemSelection& selected,
                                          const QItemSelection& deselected) {
  if (following_store_selection_ || list_model_->applying()) return;
  ItemStore& store = session_.store();
  for (const QItemSelectionRange& range : deselected) {
    for (int row = range.top(); row <= range.bottom(); ++row) store.SelectRow(row, false);
  }
  for (const QItemSelectionRange& range : selected) {
    for (int row = range.top(); row <= range.bottom(); ++row) store.SelectRow(row, true);
  }
}

void CollectionPage::FollowStoreSelection(int row, bool selected) {
  // Most notices echo the user's own choice, which the view already shows.
  if (list_view_->selectionModel()->isRowSelected(row) == selected) return;
  following_store_selection_ = true;
  list_view_->selectionModel()->select(
      list_model_->index(row, 0),
      (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
          QItemSelectionModel::Rows);
  following_store_selection_ = false;
}

int CollectionPage::CurrentRow() const {
  const QModelIndex current = list_view_->currentIndex();
  return current.isValid() ? current.row() : -1;
}

}  // namespace pelmora

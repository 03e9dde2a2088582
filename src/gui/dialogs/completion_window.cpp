#include "gui/dialogs/completion_window.h"

#include <QLabel>
#include <QPushButton>
#include <QUrl>

#include "gui/dialogs/dialogs.h"
#include "gui/dialogs/failure_list_window.h"
#include "gui/messages.h"
#include "gui/object_names.h"
#include "gui/window_accessible.h"
#include "package/generation_job.h"
#include "package/messages.h"

namespace pelmora {
namespace {

QLabel* Label(QWidget* parent, const char* name, const QRect& place) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromUtf8(name));
  label->setGeometry(place);
  return label;
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption, const QRect& place) {
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  button->setObjectName(QString::fromUtf8(name));
  button->setAccessibleName(button->text());
  button->setGeometry(place);
  return button;
}

}  // namespace

CompletionWindow::CompletionWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  using namespace window_messages;
  InstallWindowAccessibility();
  setObjectName(QString::fromUtf8(object_names::kCompletionWindow));
  setWindowTitle(QString::fromUtf8(kCompletionTitle));
  setFixedSize(212, 158);
  QLabel* done = Label(this, object_names::kCompletionDone, QRect(8, 8, 80, 24));
  done->setText(QString::fromUtf8(kCompletionDone));
  done->setAccessibleName(done->text());
  // The designed labels are 500 wide in a window of 212: the text simply runs to the edge.
  total_ = Label(this, object_names::kCompletionTotal, QRect(40, 32, 500, 24));
  successes_ = Label(this, object_names::kCompletionSuccesses, QRect(40, 56, 500, 24));
  failures_ = Label(this, object_names::kCompletionFailures, QRect(40, 80, 500, 24));
  why_failed_ = Button(this, object_names::kWhyFailed, kWhyFailed, QRect(36, 99, 140, 24));
  failure_list_button_ =
      Button(this, object_names::kShowFailureList, kFailureListButton, QRect(178, 99, 32, 24));
  failure_list_button_->setToolTip(QString::fromUtf8(kFailureListTip));
  failure_list_button_->setAccessibleName(failure_list_button_->toolTip());
  open_folder_ =
      Button(this, object_names::kOpenPackageFolder, kOpenPackageFolder, QRect(36, 127, 140, 24));
  connect(why_failed_, &QPushButton::clicked, this, &CompletionWindow::FailureHelpRequested);
  connect(failure_list_button_, &QPushButton::clicked, this, [this] {
    if (failure_list_ == nullptr) failure_list_ = new FailureListWindow(this);
    failure_list_->Show(failed_items_);
  });
  connect(open_folder_, &QPushButton::clicked, this, [this] {
    Dialogs::OpenExternally(
        this, QUrl::fromLocalFile(package_folder_),
        QString::fromUtf8(window_messages::kNoProgramForFolder).arg(package_folder_));
  });
}

FailureListWindow* CompletionWindow::failure_list() const { return failure_list_; }

void CompletionWindow::Show(const JobTotals& totals, const std::vector<ItemFailure>& failed_items,
                            const QString& package_folder) {
  using namespace window_messages;
  total_->setText(QString::fromUtf8(package_text::kTotalLabel) + QString::number(totals.total));
  successes_->setText(QString::fromUtf8(package_text::kSuccessLabel) +
                      QString::number(totals.successes));
  failures_->setText(QString::fromUtf8(package_text::kFailureLabel) +
                     QString::number(totals.failures));
  for (QLabel* label : {total_, successes_, failures_}) label->setAccessibleName(label->text());
  why_failed_->setVisible(totals.failures != 0);
  failed_items_ = failed_items;
  failure_list_button_->setVisible(!failed_items_.empty());
  // An open list follows the job the window now tells of.
  if (failure_list_ != nullptr && failure_list_->isVisible()) {
    if (failed_items_.empty()) {
      failure_list_->hide();
    } else {
      failure_list_->Show(failed_items_);
    }
  }
  package_folder_ = package_folder;
  open_folder_->setVisible(totals.written && !package_folder.isEmpty());
  show();
  raise();
  activateWindow();
}

}  // namespace pelmora

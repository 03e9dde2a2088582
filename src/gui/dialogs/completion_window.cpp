#include "gui/dialogs/completion_window.h"

#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <algorithm>

#include "gui/dialogs/dialogs.h"
#include "gui/dialogs/failure_list_window.h"
#include "gui/messages.h"
#include "gui/object_names.h"
#include "gui/window_accessible.h"
#include "gui/window_placement.h"
#include "package/generation_job.h"
#include "package/messages.h"

namespace pelmora {
namespace {

// The window as designed; it grows where its texts need more room in the font in use.
constexpr QSize kDesignedSize(212, 158);
constexpr int kMargin = 6;  // right of and below the parts, once the window has grown
constexpr int kNoteMostWidth = 360;

QLabel* Label(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromUtf8(name));
  return label;
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  button->setObjectName(QString::fromUtf8(name));
  button->setAccessibleName(button->text());
  return button;
}

// Puts `part` at its designed place, moved down to `top` when the parts above it took the room
// and grown to what it needs; gives the bottom edge of what it took.
int Lay(QWidget* part, const QRect& designed, int top) {
  const QSize needed = part->sizeHint();
  const QRect place(designed.x(), std::max(designed.y(), top),
                    std::max(designed.width(), needed.width()),
                    std::max(designed.height(), needed.height()));
  part->setGeometry(place);
  return place.y() + place.height();
}

}  // namespace

CompletionWindow::CompletionWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  using namespace window_messages;
  InstallWindowAccessibility();
  setObjectName(QString::fromUtf8(object_names::kCompletionWindow));
  setWindowTitle(QString::fromUtf8(kCompletionTitle));
  done_ = Label(this, object_names::kCompletionDone);
  done_->setText(QString::fromUtf8(kCompletionDone));
  done_->setAccessibleName(done_->text());
  total_ = Label(this, object_names::kCompletionTotal);
  successes_ = Label(this, object_names::kCompletionSuccesses);
  failures_ = Label(this, object_names::kCompletionFailures);
  not_written_ = Label(this, object_names::kCompletionNotWritten);
  not_written_->setWordWrap(true);
  not_written_->hide();
  why_failed_ = Button(this, object_names::kWhyFailed, kWhyFailed);
  failure_list_button_ = Button(this, object_names::kShowFailureList, kFailureListButton);
  failure_list_button_->setToolTip(QString::fromUtf8(kFailureListTip));
  failure_list_button_->setAccessibleName(failure_list_button_->toolTip());
  open_folder_ = Button(this, object_names::kOpenPackageFolder, kOpenPackageFolder);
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
  Arrange();
}

void CompletionWindow::Arrange() {
  // The designed places: the labels 24 high one below the other, the buttons below them. A
  // label takes the width of its text (the designed ones ran 500 wide, past the window's edge).
  int bottom = Lay(done_, QRect(8, 8, 80, 24), 0);
  for (QLabel* label : {total_, successes_, failures_}) {
    bottom = Lay(label, QRect(40, bottom, 0, 24), bottom);
  }
  int right = 0;
  for (const QLabel* label : {done_, total_, successes_, failures_}) {
    right = std::max(right, label->geometry().right() + 1);
  }
  if (not_written_->isVisibleTo(this)) {
    // As wide as the window has grown, or as its text up to a width that still reads well;
    // longer texts wrap.
    const int natural = not_written_->fontMetrics().horizontalAdvance(not_written_->text()) + 2;
    const int width = std::max(std::max(kDesignedSize.width(), right + kMargin) - 2 * 8,
                               std::min(natural, kNoteMostWidth));
    not_written_->setGeometry(8, bottom + 4, width, not_written_->heightForWidth(width));
    bottom = not_written_->geometry().bottom() + 1;
    right = std::max(right, not_written_->geometry().right() + 1);
  }
  if (why_failed_->isVisibleTo(this)) {
    const int row_bottom = Lay(why_failed_, QRect(36, 99, 140, 24), bottom);
    Lay(failure_list_button_,
        QRect(why_failed_->geometry().right() + 3, why_failed_->y(), 32, why_failed_->height()),
        why_failed_->y());
    right = std::max(right, failure_list_button_->isVisibleTo(this)
                                ? failure_list_button_->geometry().right() + 1
                                : why_failed_->geometry().right() + 1);
    bottom = row_bottom;
  }
  if (open_folder_->isVisibleTo(this)) {
    bottom = Lay(open_folder_, QRect(36, 127, 140, 24), bottom + 4);
    right = std::max(right, open_folder_->geometry().right() + 1);
  }
  setFixedSize(std::max(kDesignedSize.width(), right + kMargin),
               std::max(kDesignedSize.height(), bottom + kMargin));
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
  // Without a package the totals alone would read as a job done: say that none was written, and
  // why.
  if (!totals.written) {
    not_written_->setText(totals.successes > 0
                              ? QString::fromUtf8(kPackageNotWritten)
                                    .arg(QString::fromStdString(totals.package_error))
                              : QString::fromUtf8(kNothingCopied));
  }
  not_written_->setAccessibleName(not_written_->text());
  not_written_->setVisible(!totals.written);
  Arrange();
  // A window the user has moved stays where they put it.
  if (!isVisible()) {
    PlaceWindow(*this, parentWidget() != nullptr ? parentWidget()->window() : nullptr);
  }
  show();
  raise();
  activateWindow();
}

}  // namespace pelmora

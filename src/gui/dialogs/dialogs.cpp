#include "gui/dialogs/dialogs.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QQueue>
#include <QWidget>

#include "gui/messages.h"

namespace pelmora {
namespace {

// UI thread only, as the boxes themselves.
struct Prepared {
  QQueue<QMessageBox::StandardButton> answers;
  QQueue<QString> file_names;
  QList<Dialogs::Shown> shown;
  QList<Dialogs::FileDialog> file_dialogs;
  bool record_addresses = false;
  Dialogs::OpenOutcome open_outcome = Dialogs::OpenOutcome::kOpened;
  QList<QUrl> opened;
};

Prepared& Test() {
  static Prepared prepared;
  return prepared;
}

}  // namespace

void Dialogs::Inform(QWidget* parent, const QString& title, const QString& text,
                     std::function<void()> closed) {
  if (!Test().answers.isEmpty()) {
    Test().answers.dequeue();
    Test().shown.append({title, text, parent != nullptr && parent->isVisible()});
    if (closed) closed();
    return;
  }
  auto* box = new QMessageBox(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
  box->setAttribute(Qt::WA_DeleteOnClose);
  if (closed) QObject::connect(box, &QMessageBox::finished, box, [closed](int) { closed(); });
  box->open();
}

void Dialogs::Ask(QWidget* parent, const QString& title, const QString& text,
                  QMessageBox::StandardButtons buttons, QMessageBox::StandardButton default_button,
                  std::function<void(QMessageBox::StandardButton)> answered) {
  if (!Test().answers.isEmpty()) {
    Test().shown.append({title, text, parent != nullptr && parent->isVisible()});
    answered(Test().answers.dequeue());
    return;
  }
  auto* box = new QMessageBox(QMessageBox::Question, title, text, buttons, parent);
  box->setDefaultButton(default_button);
  box->setAttribute(Qt::WA_DeleteOnClose);
  QObject::connect(box, &QMessageBox::finished, box, [box, answered](int) {
    QAbstractButton* clicked = box->clickedButton();
    answered(clicked == nullptr ? QMessageBox::Cancel : box->standardButton(clicked));
  });
  box->open();
}

void Dialogs::ChooseFile(QWidget* parent, FileMode mode, const QString& name, const QString& filter,
                         const QString& default_suffix,
                         std::function<void(const QString&)> chosen) {
  Test().file_dialogs.append({name, filter, default_suffix, mode == FileMode::kSave});
  if (!Test().file_names.isEmpty()) {
    const QString answer = Test().file_names.dequeue();
    if (!answer.isEmpty()) chosen(answer);
    return;
  }
  auto* dialog = new QFileDialog(parent);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setObjectName(name);
  dialog->setNameFilter(filter);
  dialog->setDefaultSuffix(default_suffix);
  if (mode == FileMode::kSave) {
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
  } else {
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
  }
  // Qt separates with "/" everywhere; the path goes on as the system writes it ("\" on Windows).
  QObject::connect(dialog, &QFileDialog::fileSelected, dialog,
                   [chosen](const QString& file) { chosen(QDir::toNativeSeparators(file)); });
  dialog->open();
}

void Dialogs::OpenExternally(QWidget* parent, const QUrl& address, const QString& failed) {
  bool opened = false;
  if (Test().record_addresses) {
    Test().opened.append(address);
    opened = Test().open_outcome == OpenOutcome::kOpened;
  } else {
    opened = QDesktopServices::openUrl(address);
  }
  if (!opened) Inform(parent, QString::fromUtf8(window_messages::kNoticeTitle), failed);
}

void Dialogs::SetNextAnswer(QMessageBox::StandardButton answer) { Test().answers.enqueue(answer); }

void Dialogs::SetNextFileName(const QString& name) { Test().file_names.enqueue(name); }

QList<Dialogs::Shown> Dialogs::TakeShown() { return std::exchange(Test().shown, {}); }

QList<Dialogs::FileDialog> Dialogs::TakeFileDialogs() {
  return std::exchange(Test().file_dialogs, {});
}

void Dialogs::RecordOpenedAddresses(OpenOutcome outcome) {
  Test().record_addresses = true;
  Test().open_outcome = outcome;
}

QList<QUrl> Dialogs::TakeOpenedAddresses() { return std::exchange(Test().opened, {}); }

void Dialogs::Reset() { Test() = Prepared{}; }

}  // namespace pelmora

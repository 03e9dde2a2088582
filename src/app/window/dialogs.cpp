#include "app/window/dialogs.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QQueue>
#include <QWidget>

namespace pelmora {
namespace {

// UI thread only, as the boxes themselves.
struct Prepared {
  QQueue<QMessageBox::StandardButton> answers;
  QQueue<QString> file_names;
  QList<Dialogs::Shown> shown;
  QList<Dialogs::FileDialog> file_dialogs;
  bool record_addresses = false;
  QList<QUrl> opened;
};

Prepared& Test() {
  static Prepared prepared;
  return prepared;
}

}  // namespace

void Dialogs::Inform(QWidget* parent, const QString& title, const QString& text) {
  if (!Test().answers.isEmpty()) {
    Test().answers.dequeue();
    Test().shown.append({title, text, parent != nullptr && parent->isVisible()});
    return;
  }
  QMessageBox::information(parent, title, text);
}

QMessageBox::StandardButton Dialogs::Ask(QWidget* parent, const QString& title, const QString& text,
                                         QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton default_button) {
  if (!Test().answers.isEmpty()) {
    Test().shown.append({title, text, parent != nullptr && parent->isVisible()});
    return Test().answers.dequeue();
  }
  return QMessageBox::question(parent, title, text, buttons, default_button);
}

QString Dialogs::ChooseFile(QWidget* parent, FileMode mode, const QString& name,
                            const QString& filter, const QString& default_suffix) {
  Test().file_dialogs.append({name, filter, default_suffix, mode == FileMode::kSave});
  if (!Test().file_names.isEmpty()) return Test().file_names.dequeue();
  QFileDialog dialog(parent);
  dialog.setObjectName(name);
  dialog.setNameFilter(filter);
  dialog.setDefaultSuffix(default_suffix);
  if (mode == FileMode::kSave) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

void Dialogs::OpenExternally(const QUrl& address) {
  if (Test().record_addresses) {
    Test().opened.append(address);
    return;
  }
  QDesktopServices::openUrl(address);
}

void Dialogs::SetNextAnswer(QMessageBox::StandardButton answer) { Test().answers.enqueue(answer); }

void Dialogs::SetNextFileName(const QString& name) { Test().file_names.enqueue(name); }

QList<Dialogs::Shown> Dialogs::TakeShown() { return std::exchange(Test().shown, {}); }

QList<Dialogs::FileDialog> Dialogs::TakeFileDialogs() {
  return std::exchange(Test().file_dialogs, {});
}

void Dialogs::RecordOpenedAddresses() { Test().record_addresses = true; }

QList<QUrl> Dialogs::TakeOpenedAddresses() { return std::exchange(Test().opened, {}); }

void Dialogs::Reset() { Test() = Prepared{}; }

}  // namespace pelmora

#include "app/window/dialogs.h"

#include <QFileDialog>
#include <QQueue>
#include <QWidget>

namespace pelmora {
namespace {

// UI thread only, as the boxes themselves.
QQueue<QMessageBox::StandardButton>& Answers() {
  static QQueue<QMessageBox::StandardButton> answers;
  return answers;
}

QQueue<QString>& FileNames() {
  static QQueue<QString> names;
  return names;
}

QList<Dialogs::Shown>& ShownBoxes() {
  static QList<Dialogs::Shown> shown;
  return shown;
}

}  // namespace

void Dialogs::Inform(QWidget* parent, const QString& title, const QString& text) {
  if (!Answers().isEmpty()) {
    Answers().dequeue();
    ShownBoxes().append({title, text, parent != nullptr && parent->isVisible()});
    return;
  }
  QMessageBox::information(parent, title, text);
}

QMessageBox::StandardButton Dialogs::Ask(QWidget* parent, const QString& title, const QString& text,
                                         QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton default_button) {
  if (!Answers().isEmpty()) {
    ShownBoxes().append({title, text, parent != nullptr && parent->isVisible()});
    return Answers().dequeue();
  }
  return QMessageBox::question(parent, title, text, buttons, default_button);
}

QString Dialogs::OpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                              const QString& filter) {
  if (!FileNames().isEmpty()) return FileNames().dequeue();
  return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QString Dialogs::SaveFileName(QWidget* parent, const QString& caption, const QString& folder,
                              const QString& filter) {
  if (!FileNames().isEmpty()) return FileNames().dequeue();
  return QFileDialog::getSaveFileName(parent, caption, folder, filter);
}

void Dialogs::SetNextAnswer(QMessageBox::StandardButton answer) { Answers().enqueue(answer); }

void Dialogs::SetNextFileName(const QString& name) { FileNames().enqueue(name); }

QList<Dialogs::Shown> Dialogs::TakeShown() {
  QList<Shown> shown;
  shown.swap(ShownBoxes());
  return shown;
}

void Dialogs::Reset() {
  Answers().clear();
  FileNames().clear();
  ShownBoxes().clear();
}

}  // namespace pelmora

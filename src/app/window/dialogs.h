#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>

class QWidget;

namespace pelmora {

// Every message box and file dialog of the window goes through here, so a test can answer them
// in advance instead of running into a modal loop it cannot leave.
class Dialogs {
 public:
  struct Shown {
    QString title;
    QString text;
    bool parent_visible = false;  // whether the box's window was on screen when it came
  };

  // A notice with one button ("提示" boxes and the like).
  static void Inform(QWidget* parent, const QString& title, const QString& text);
  // A question; the result is the button pressed.
  static QMessageBox::StandardButton Ask(QWidget* parent, const QString& title, const QString& text,
                                         QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton default_button);
  // Empty when the user cancelled.
  static QString OpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                              const QString& filter);
  static QString SaveFileName(QWidget* parent, const QString& caption, const QString& folder,
                              const QString& filter);

  // For tests: the next box is answered with `answer` (a notice takes any) without being shown;
  // answers queue up in order.
  static void SetNextAnswer(QMessageBox::StandardButton answer);
  // For tests: the next file dialog gives `name` (empty: cancelled) without being shown.
  static void SetNextFileName(const QString& name);
  // For tests: every box answered in advance so far, oldest first; the record is emptied.
  static QList<Shown> TakeShown();
  // For tests: drops whatever is queued or recorded.
  static void Reset();
};

}  // namespace pelmora

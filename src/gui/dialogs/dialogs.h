#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>
#include <QUrl>
#include <functional>

class QWidget;

namespace pelmora {

// Every message box, file dialog and hand-over to the desktop ("open" of a link or a file) goes
// through here, so a test can answer them in advance instead of meeting a window it cannot
// answer, or a browser. Boxes and dialogs are opened modal to their window and return at once:
// no nested event loop runs, and what follows the answer is handed in. A box belongs to its
// parent, so its continuation never runs after the parent is gone.
class Dialogs {
 public:
  struct Shown {
    QString title;
    QString text;
    bool parent_visible = false;  // whether the box's window was on screen when it came
  };
  struct FileDialog {
    QString name;  // the dialog's name ("通用对话框1", "通用对话框2")
    QString filter;
    QString default_suffix;
    bool save = false;
  };
  // What a file dialog asks for: a file to write (that need not exist) or one to read.
  enum class FileMode { kSave, kOpen };

  // A notice with one button ("提示" boxes and the like); `closed` runs once it is closed.
  static void Inform(QWidget* parent, const QString& title, const QString& text,
                     std::function<void()> closed = {});
  // A question; `answered` gets the button pressed (Cancel when the box is closed otherwise).
  static void Ask(QWidget* parent, const QString& title, const QString& text,
                  QMessageBox::StandardButtons buttons, QMessageBox::StandardButton default_button,
                  std::function<void(QMessageBox::StandardButton)> answered);
  // `chosen` gets the file, `default_suffix` added to a name without one; a cancelled dialog
  // calls nothing.
  static void ChooseFile(QWidget* parent, FileMode mode, const QString& name, const QString& filter,
                         const QString& default_suffix, std::function<void(const QString&)> chosen);
  // Hands `address` to the desktop (the browser, the spreadsheet program, the file manager);
  // when the desktop has no program for it, a notice titled "提示" says `failed`.
  static void OpenExternally(QWidget* parent, const QUrl& address, const QString& failed);

  // For tests: the next box is answered with `answer` (a notice takes any) without being shown,
  // its continuation running before the call returns; answers queue up in order.
  static void SetNextAnswer(QMessageBox::StandardButton answer);
  // For tests: the next file dialog gives `name` (empty: cancelled) without being shown.
  static void SetNextFileName(const QString& name);
  // For tests: every box answered in advance so far, oldest first; the list is emptied.
  static QList<Shown> TakeShown();
  static QList<FileDialog> TakeFileDialogs();
  // For tests: what the desktop does with an address handed over.
  enum class OpenOutcome { kOpened, kNoProgram };
  // For tests: from now on addresses are recorded instead of being opened, and the desktop
  // answers `outcome`.
  static void RecordOpenedAddresses(OpenOutcome outcome = OpenOutcome::kOpened);
  static QList<QUrl> TakeOpenedAddresses();
  // For tests: drops whatever is queued or recorded.
  static void Reset();
};

}  // namespace pelmora

#pragma once

#include <QObject>
#include <QSystemTrayIcon>
#include <memory>

class QMenu;
class QWidget;

namespace pelmora {

// The program's icon in the notification area: a double click brings `window` back in its
// normal state, a right click opens "系统菜单" with "退出程序". Qt puts the icon back by itself
// when a tray host (re)appears, so it is shown even while the desktop has none.
class TrayIcon : public QObject {
  Q_OBJECT

 public:
  // The icon and the tip are the window's own.
  explicit TrayIcon(QWidget* window);
  ~TrayIcon() override;

  // Whether the desktop has a tray right now: without one, hiding the window would lose it.
  static bool Available();

  QMenu* menu() const { return menu_.get(); }
  QSystemTrayIcon* icon() const { return icon_; }

 signals:
  void ExitChosen();

 private:
  void OnActivated(QSystemTrayIcon::ActivationReason reason);

  QWidget* window_;
  std::unique_ptr<QMenu> menu_;  // a top-level widget: no parent to own it
  QSystemTrayIcon* icon_;
};

}  // namespace pelmora

#include "gui/tray_icon.h"

#include <QMenu>
#include <QWidget>

#include "gui/messages.h"
#include "gui/object_names.h"

namespace pelmora {

TrayIcon::TrayIcon(QWidget* window)
    : QObject(window),
      window_(window),
      menu_(std::make_unique<QMenu>(QString::fromUtf8(window_messages::kTrayMenu))),
      icon_(new QSystemTrayIcon(window->windowIcon(), this)) {
  menu_->setObjectName(QString::fromUtf8(window_messages::kTrayMenu));
  menu_->setAccessibleName(menu_->title());
  QAction* exit = menu_->addAction(QString::fromUtf8(window_messages::kTrayExit));
  exit->setObjectName(QString::fromUtf8(window_messages::kTrayExit));
  connect(exit, &QAction::triggered, this, &TrayIcon::ExitChosen);

  icon_->setObjectName(QString::fromUtf8(object_names::kTrayIcon));
  icon_->setToolTip(window->windowTitle());
  icon_->setContextMenu(menu_.get());
  connect(icon_, &QSystemTrayIcon::activated, this, &TrayIcon::OnActivated);
  icon_->show();
}

TrayIcon::~TrayIcon() = default;

bool TrayIcon::Available() { return QSystemTrayIcon::isSystemTrayAvailable(); }

void TrayIcon::OnActivated(QSystemTrayIcon::ActivationReason reason) {
  if (reason != QSystemTrayIcon::DoubleClick) return;
  window_->showNormal();
  window_->raise();
  window_->activateWindow();
}

}  // namespace pelmora

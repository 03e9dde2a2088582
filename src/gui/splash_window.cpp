#include "gui/splash_window.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>

#include "gui/messages.h"
#include "gui/object_names.h"
#include "gui/window_accessible.h"
#include "gui/window_pictures.h"

namespace pelmora {

SplashWindow::SplashWindow(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      picture_(new QLabel(this)),
      status_(new QLabel(this)),
      progress_(new QProgressBar(this)) {
  InstallWindowAccessibility();
  setObjectName(QString::fromUtf8(object_names::kSplashWindow));
  setWindowTitle(QString::fromUtf8(window_messages::kTitle));
  setFixedSize(460, 334);
  setStyleSheet(QStringLiteral("pelmora--SplashWindow { background: #0c2a6e; }"));
  setAttribute(Qt::WA_StyledBackground);

  picture_->setObjectName(QString::fromUtf8(object_names::kSplashPicture));
  picture_->setAccessibleName(picture_->objectName());
  picture_->setGeometry(0, 0, 460, 280);
  picture_->setPixmap(QPixmap::fromImage(pictures::Splash()));

  status_->setObjectName(QString::fromUtf8(object_names::kSplashStatus));
  status_->setAccessibleName(status_->objectName());
  status_->setGeometry(12, 284, 436, 20);
  status_->setStyleSheet(QStringLiteral("color: white;"));

  progress_->setObjectName(QString::fromUtf8(object_names::kSplashProgress));
  progress_->setAccessibleName(progress_->objectName());
  progress_->setGeometry(12, 306, 436, 18);
  progress_->setRange(0, 100);
  progress_->setValue(0);
  progress_->setTextVisible(false);

  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
}

void SplashWindow::SetStatus(const QString& text) { status_->setText(text); }

void SplashWindow::SetProgress(int value) { progress_->setValue(value); }

QString SplashWindow::status() const { return status_->text(); }

int SplashWindow::progress() const { return progress_->value(); }

}  // namespace pelmora

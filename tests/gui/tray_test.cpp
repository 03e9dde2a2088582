#include <signal.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QProcess>
#include <QTest>
#include <memory>

#include "gui/dialogs/dialogs.h"
#include "gui/dialogs/exit_dialog.h"
#include "gui/main_window.h"
#include "gui/tray_icon.h"
#include "gui_test_support.h"

namespace pelmora {
namespace {

// Runs on an X display (with_xvfb.sh): with a tray host when PELMORA_TRAY_HOST is 1, without
// one otherwise.
class TrayTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    Dialogs::Reset();
    core_ = std::make_unique<testing::TestSession>();
    window_ = std::make_unique<MainWindow>(core_->Open());
    window_->FinishLayout();
  }

  void cleanup() {
    window_.reset();
    core_.reset();
  }

  void theIconShowsAndItsMenuAsksBeforeExiting() {
    if (!WithHost()) QSKIP("needs a tray host");
    QTRY_VERIFY_WITH_TIMEOUT(TrayIcon::Available(), 10000);
    window_->show();
    window_->InstallTrayIcon();
    QSystemTrayIcon* icon = window_->tray_icon()->icon();
    QVERIFY(icon->isVisible());
    QCOMPARE(icon->toolTip(), QString("Pelmora V3.28"));
    QVERIFY(!icon->icon().isNull());
    QTRY_VERIFY_WITH_TIMEOUT(!icon->geometry().isEmpty(), 10000);  // the host has placed it

    QWidget* tray_window = IconWidget();
    QVERIFY(tray_window != nullptr);
    const QPoint middle = tray_window->rect().center();
    QTest::mousePress(tray_window, Qt::RightButton, Qt::NoModifier, middle);
    QMenu* menu = window_->tray_icon()->menu();
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(menu->title(), QString("系统菜单"));
    QCOMPARE(menu->actions().size(), 1);
    QCOMPARE(menu->actions().at(0)->text(), QString("退出程序"));
    menu->actions().at(0)->trigger();
    menu->hide();
    QTRY_VERIFY(window_->exit_confirmation() != nullptr &&
                window_->exit_confirmation()->isVisible());
    QCOMPARE(window_->exit_confirmation()->windowTitle(), QString("退出程序？"));
    window_->exit_confirmation()->reject();
    QTRY_VERIFY(window_->exit_confirmation() == nullptr);
  }

  void closingHidesAndADoubleClickBringsTheWindowBack() {
    if (!WithHost()) QSKIP("needs a tray host");
    QTRY_VERIFY_WITH_TIMEOUT(TrayIcon::Available(), 10000);
    window_->show();
    window_->InstallTrayIcon();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    window_->close();
    QTRY_VERIFY(!window_->isVisible());
    QVERIFY(window_->tray_icon()->icon()->isVisible());

    QTRY_VERIFY_WITH_TIMEOUT(!window_->tray_icon()->icon()->geometry().isEmpty(), 10000);
    QWidget* tray_window = IconWidget();
    QVERIFY(tray_window != nullptr);
    QTest::mouseDClick(tray_window, Qt::LeftButton, Qt::NoModifier, tray_window->rect().center());
    QTRY_VERIFY(window_->isVisible());
    QVERIFY(!window_->isMinimized());
  }

  // Last: it ends the host with_xvfb.sh started and starts one of its own.
  void theIconComesBackWhenTheHostRestarts() {
    if (!WithHost()) QSKIP("needs a tray host");
    QTRY_VERIFY_WITH_TIMEOUT(TrayIcon::Available(), 10000);
    window_->InstallTrayIcon();
    QTRY_VERIFY_WITH_TIMEOUT(!window_->tray_icon()->icon()->geometry().isEmpty(), 10000);

    const qint64 host = qEnvironmentVariableIntValue("PELMORA_TRAY_HOST_PID");
    QVERIFY(host > 0);
    QVERIFY(::kill(static_cast<pid_t>(host), SIGTERM) == 0);
    QTRY_VERIFY_WITH_TIMEOUT(!TrayIcon::Available(), 10000);

    QProcess new_host;
    new_host.start("trayer", {"--SetDockType", "true", "--edge", "top", "--align", "left"});
    QVERIFY(new_host.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(TrayIcon::Available(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(IconWidget() != nullptr && IconWidget()->isVisible(), 10000);
    QVERIFY(window_->tray_icon()->icon()->isVisible());
    new_host.terminate();
    new_host.waitForFinished();
  }

  void withoutAHostClosingMinimises() {
    if (WithHost()) QSKIP("needs a desktop without a tray host");
    QVERIFY(!TrayIcon::Available());
    window_->show();
    window_->InstallTrayIcon();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    window_->close();
    QTRY_VERIFY(window_->isMinimized());
    QVERIFY(window_->isVisible());
  }

 private:
  static bool WithHost() { return qgetenv("PELMORA_TRAY_HOST") == "1"; }

  // Qt's X11 tray icon is a small window of its own that takes the icon's mouse events.
  static QWidget* IconWidget() {
    for (QWidget* widget : QApplication::allWidgets()) {
      if (qstrcmp(widget->metaObject()->className(), "QSystemTrayIconSys") == 0) return widget;
    }
    return nullptr;
  }

  std::unique_ptr<testing::TestSession> core_;
  std::unique_ptr<MainWindow> window_;
};

}  // namespace
}  // namespace pelmora

QTEST_MAIN(pelmora::TrayTest)
#include "tray_test.moc"

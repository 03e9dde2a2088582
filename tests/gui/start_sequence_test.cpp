#include "gui/start_sequence.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <memory>
#include <thread>

#include "base/utf8_path.h"
#include "gui/dialogs/dialogs.h"
#include "gui/main_window.h"
#include "gui/skin/window_skin.h"
#include "gui/splash_window.h"
#include "gui_test_support.h"
#include "support/gate.h"
#include "support/platform_rules.h"
#include "support/processors.h"

namespace pelmora {
namespace {

class StartSequenceTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { PELMORA_REQUIRE_CHINESE_FONT(); }

  void init() {
    Dialogs::Reset();
    core_ = std::make_unique<testing::TestSession>();
    window_ = std::make_unique<MainWindow>(core_->Open());
  }

  void cleanup() {
    finished_.reset();
    start_.reset();
    window_.reset();
    core_.reset();
  }

  void theSplashStaysLiveWhileTheListLoads() {
    testing::Gate release;
    Begin([&release](std::stop_token) {
      release.Wait();
      return 2;
    });
    const QPointer<SplashWindow> splash = start_->splash();
    QCOMPARE(splash->size(), QSize(460, 334));
    QCOMPARE(splash->findChild<QLabel*>("启动图片")->size(), QSize(460, 280));
    QVERIFY(splash->isVisible());
    QCOMPARE(splash->status(), QString("正在加载预定信息--"));
    QCOMPARE(splash->progress(), 65);
    // The event loop goes on while the worker waits: a timer keeps ticking.
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(5);
    QTRY_VERIFY(ticks >= 5);
    QVERIFY(!window_->isVisible());

    QSignalSpy progress(splash->findChild<QProgressBar*>("进度条1"), &QProgressBar::valueChanged);
    release.Open();
    QTRY_COMPARE(finished_->count(), 1);
    QCOMPARE(finished_->at(0).at(0).toBool(), true);
    QCOMPARE(progress.count(), 2);
    QCOMPARE(progress.at(0).at(0).toInt(), 85);
    QCOMPARE(progress.at(1).at(0).toInt(), 100);
    // Gone, not just hidden: the main window is the only one under the program's title.
    QVERIFY(splash == nullptr);
    QVERIFY(start_->splash() == nullptr);
    int titled = 0;
    for (const QWidget* top_level : QApplication::topLevelWidgets()) {
      if (top_level->windowTitle() == "Pelmora V3.28") ++titled;
    }
    QCOMPARE(titled, 1);
    QVERIFY(window_->isVisible());
    QCOMPARE(window_->size(), QSize(703, 625));
    QCOMPARE(window_->pages()->currentIndex(), MainWindow::kStartPage);
    QVERIFY(Dialogs::TakeShown().isEmpty());
  }

  void theDefaultSavePathIsInTheBox() {
    Begin([](std::stop_token) { return 1; });
    QTRY_COMPARE(finished_->count(), 1);
    const QString path = window_->save_path_box()->text();
    const QString folder = QString::fromStdString(PathUtf8(core_->folder.path())) +
                           QChar(testing::ThisPlatform().separator);
    QVERIFY2(QRegularExpression("^" + QRegularExpression::escape(folder) + "csv[0-9]{10,}\\.csv$")
                 .match(path)
                 .hasMatch(),
             qPrintable(path));
    QCOMPARE(QString::fromStdString(core_->session->app_state().save_path()), path);
    QCOMPARE(QString::fromStdString(core_->session->app_state().save_target().save_folder), folder);
  }

  void theProcessEndsOnTheFirstProcessor() {
    Begin([](std::stop_token) { return 1; });
    QTRY_COMPARE(finished_->count(), 1);
    QCOMPARE(testing::ProcessorsOfThisThread(), 1);
    // Threads started afterwards inherit it.
    int worker_cpus = 0;
    std::thread([&worker_cpus] { worker_cpus = testing::ProcessorsOfThisThread(); }).join();
    QCOMPARE(worker_cpus, 1);
  }

  void onlyThreePairsBringTheNewsNotice_data() {
    QTest::addColumn<int>("pairs");
    QTest::addColumn<bool>("notice");
    QTest::newRow("1") << 1 << false;
    QTest::newRow("2") << 2 << false;
    QTest::newRow("3") << 3 << true;
    QTest::newRow("4") << 4 << false;
  }

  void onlyThreePairsBringTheNewsNotice() {
    QFETCH(int, pairs);
    QFETCH(bool, notice);
    if (notice) Dialogs::SetNextAnswer(QMessageBox::Ok);
    Begin([pairs](std::stop_token) { return pairs; });
    QTRY_COMPARE(finished_->count(), 1);
    const QList<Dialogs::Shown> shown = Dialogs::TakeShown();
    QCOMPARE(shown.size(), notice ? 1 : 0);
    if (notice) {
      QCOMPARE(shown[0].title, QString("提示"));
      QCOMPARE(shown[0].text, QString("工具开始页右侧有新信息！请注意查看！"));
      QVERIFY(shown[0].parent_visible);  // after the window is shown
    }
  }

  // The real wiring: the session reads its credential list, here a file that does not exist.
  void anEmptyCredentialListEndsTheStart() {
    Dialogs::SetNextAnswer(QMessageBox::Ok);
    Session& session = *core_->session;
    Begin([&session](std::stop_token stop) {
      session.LoadCredentials(stop);
      return static_cast<int>(session.credentials().size());
    });
    QTRY_COMPARE(finished_->count(), 1);
    QCOMPARE(finished_->at(0).at(0).toBool(), false);
    QCOMPARE(start_->splash()->status(), QString("预定信息 加载失败，请重新启动--"));
    const QList<Dialogs::Shown> shown = Dialogs::TakeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].title, QString("提示"));
    QCOMPARE(shown[0].text, QString("预定信息 加载失败，请重新启动--"));
    QTest::qWait(400);  // longer than the splash lingers
    QVERIFY(!window_->isVisible());
    QVERIFY(window_->tray_icon() == nullptr);
  }

  // The failure box is the one window up: nothing covers it (the splash stays on top of every
  // window), and a click on its button ends the start.
  void theFailureBoxIsTheOnlyWindowAndTakesTheClick() {
    Begin([](std::stop_token) { return 0; });
    QMessageBox* box = nullptr;
    QTRY_VERIFY((box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) != nullptr &&
                box->isVisible());
    QCOMPARE(box->windowTitle(), QString("提示"));
    QCOMPARE(box->text(), QString("预定信息 加载失败，请重新启动--"));
    for (const QWidget* top_level : QApplication::topLevelWidgets()) {
      QVERIFY2(top_level == box || !top_level->isVisible(),
               qPrintable(top_level->objectName() + " is up beside the box"));
    }
    QCOMPARE(finished_->count(), 0);
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    QTRY_COMPARE(finished_->count(), 1);
    QCOMPARE(finished_->at(0).at(0).toBool(), false);
    QVERIFY(!window_->isVisible());
  }

  void aSkinIsAttachedFirstAndTheStripKeptOut() {
    struct RecordingSkin : WindowSkin {
      QStringList calls;
      QWidget* window = nullptr;
      void Attach(QWidget& attached) override {
        window = &attached;
        calls << "attach";
      }
      void Exclude(QWidget& control) override { calls << "exclude " + control.objectName(); }
    } skin;
    start_ = std::make_unique<StartSequence>(*window_, [](std::stop_token) { return 1; });
    finished_ = std::make_unique<QSignalSpy>(start_.get(), &StartSequence::Finished);
    start_->SetSkin(&skin);
    start_->Start();
    QCOMPARE(skin.calls, QStringList{"attach"});
    QCOMPARE(skin.window, window_.get());
    QTRY_COMPARE(finished_->count(), 1);
    QCOMPARE(skin.calls, (QStringList{"attach", "exclude 透明标签3"}));
  }

  void aStartLeftRunningIsStoppedWithTheProgram() {
    std::atomic<bool> stopped = false;
    Begin([&stopped](std::stop_token stop) {
      while (!stop.stop_requested()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      stopped = true;
      return 0;
    });
    start_.reset();
    QVERIFY(stopped);
    QTest::qWait(20);  // no answer arrives for the object that is gone
  }

 private:
  void Begin(std::function<int(std::stop_token)> load) {
    start_ = std::make_unique<StartSequence>(*window_, std::move(load));
    finished_ = std::make_unique<QSignalSpy>(start_.get(), &StartSequence::Finished);
    start_->Start();
  }

  std::unique_ptr<testing::TestSession> core_;
  std::unique_ptr<MainWindow> window_;
  std::unique_ptr<StartSequence> start_;
  std::unique_ptr<QSignalSpy> finished_;
};

}  // namespace
}  // namespace pelmora

QTEST_MAIN(pelmora::StartSequenceTest)
#include "start_sequence_test.moc"

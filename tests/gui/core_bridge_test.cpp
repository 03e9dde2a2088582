#include "gui/core_bridge.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "support/gate.h"

namespace pelmora {
namespace {

// Notices posted from a core thread reach the UI thread in order while their bridge lives, and
// are dropped once it is gone. The core threads are joined before any event is processed, so
// nothing here depends on timing, and a worker that waited for the UI thread would hang the test.
class CoreBridgeTest : public QObject {
  Q_OBJECT

 private slots:
  void noticesArriveOnTheUiThreadInTheOrderPosted() {
    CoreBridge bridge;
    std::vector<int> arrived;
    bool all_on_ui_thread = true;
    const std::function<void(int)> notify = bridge.Relay([&](int number) {
      arrived.push_back(number);
      all_on_ui_thread = all_on_ui_thread && QThread::currentThread() == thread();
    });
    std::jthread([&notify] {
      for (int number = 0; number < 1000; ++number) notify(number);
    }).join();
    QVERIFY(arrived.empty());  // queued, not called on the core thread
    QCoreApplication::sendPostedEvents();
    QCOMPARE(arrived.size(), std::size_t{1000});
    for (int number = 0; number < 1000; ++number) QCOMPARE(arrived[number], number);
    QVERIFY(all_on_ui_thread);
  }

  void noticesForABridgeThatIsGoneAreDropped() {
    auto bridge = std::make_unique<CoreBridge>();
    const CoreBridge::Sender sender = bridge->sender();
    int ran = 0;
    const std::function<void()> notify = bridge->Relay([&ran] { ++ran; });
    std::jthread([&notify] { notify(); }).join();  // queued while the bridge lives
    bridge.reset();
    bool posted_after = true;
    std::jthread([&] {
      notify();
      posted_after = sender.Post([&ran] { ++ran; });
    }).join();
    QVERIFY(!posted_after);
    QVERIFY(!sender.open());
    QCoreApplication::sendPostedEvents();
    QCOMPARE(ran, 0);
  }

  void workRunsOnACoreThreadAndItsResultComesBack() {
    CoreBridge bridge;
    Qt::HANDLE work_thread = nullptr;
    QString result;
    std::jthread worker = bridge.RunThenCallBack(
        [&work_thread](std::stop_token) {
          work_thread = QThread::currentThreadId();
          return QStringLiteral("答案");
        },
        [&result](const QString& answer) { result = answer; });
    worker.join();
    QVERIFY(work_thread != QThread::currentThreadId());
    QVERIFY(result.isEmpty());
    QCoreApplication::sendPostedEvents();
    QCOMPARE(result, QString("答案"));
  }

  void aResultForABridgeGoneOrAStoppedWorkIsDropped() {
    int done = 0;
    testing::Gate release;
    std::jthread outlived;
    {
      CoreBridge bridge;
      outlived = bridge.RunThenCallBack(
          [&release](std::stop_token) {
            release.Wait();
            return 1;
          },
          [&done](int) { ++done; });
    }
    release.Open();
    outlived.join();

    CoreBridge bridge;
    testing::Gate started;
    std::jthread stopped = bridge.RunThenCallBack(
        [&started](std::stop_token stop) {
          started.Open();
          while (!stop.stop_requested()) std::this_thread::yield();
          return 1;
        },
        [&done](int) { ++done; });
    started.Wait();
    stopped = {};
    QCoreApplication::sendPostedEvents();
    QCOMPARE(done, 0);
  }
};

}  // namespace
}  // namespace pelmora

QTEST_MAIN(pelmora::CoreBridgeTest)
#include "core_bridge_test.moc"

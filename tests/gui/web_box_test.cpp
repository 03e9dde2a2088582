#include "gui/widgets/web_box.h"

#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <memory>
#include <thread>

#include "gui/dialogs/dialogs.h"
#include "gui/main_window.h"
#include "gui_test_support.h"
#include "net/page_fetcher.h"
#include "support/gate.h"
#include "support/running_server.h"
#include "text/encoding.h"

namespace pelmora {
namespace {

class WebBoxTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    PELMORA_REQUIRE_CHINESE_FONT();
    server_.Get("/news.htm", [this](const httplib::Request&, httplib::Response& response) {
      release_->Wait();
      response.set_content(
          Utf8ToGbk("<html><head><meta charset=\"gbk\"></head><body><p>新品上架</p></body></html>"),
          "text/html");
    });
    running_ = std::make_unique<testing::RunningServer>(server_);
  }

  void cleanupTestCase() { running_.reset(); }

  void aWebPageIsFetchedOffTheUiThreadAndDecoded() {
    release_ = std::make_unique<testing::Gate>();
    WebBox box(fetcher_);
    QSignalSpy loaded(&box, &WebBox::Loaded);
    box.Load(QUrl(QString::fromStdString(running_->Address("/news.htm"))));
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(5);
    QTRY_VERIFY(ticks >= 5);  // the server holds the answer back; the loop is not held
    QCOMPARE(loaded.count(), 0);
    release_->Open();
    QTRY_COMPARE(loaded.count(), 1);
    QCOMPARE(loaded.at(0).at(0).toBool(), true);
    QVERIFY(box.toPlainText().contains("新品上架"));
  }

  void aNewLoadReplacesOneInFlight() {
    release_ = std::make_unique<testing::Gate>();
    WebBox box(fetcher_);
    QSignalSpy loaded(&box, &WebBox::Loaded);
    box.Load(QUrl(QString::fromStdString(running_->Address("/news.htm"))));
    box.Load(QUrl("qrc:/help/help.html"));
    release_->Open();
    QTest::qWait(100);
    QCOMPARE(loaded.count(), 1);
    QVERIFY(box.toPlainText().contains("使用帮助"));
  }

  void anUnreachablePageLeavesTheBoxEmpty() {
    WebBox box(fetcher_);
    QSignalSpy loaded(&box, &WebBox::Loaded);
    box.Load(QUrl(QString::fromStdString(running_->Address("/missing.htm"))));
    QTRY_COMPARE(loaded.count(), 1);
    QCOMPARE(loaded.at(0).at(0).toBool(), false);
    QVERIFY(box.toPlainText().isEmpty());
  }

  void aLinkToTheWebGoesToTheBrowserOrSaysThereIsNone_data() {
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("message");
    QTest::newRow("opened") << int(Dialogs::OpenOutcome::kOpened) << "";
    QTest::newRow("no browser") << int(Dialogs::OpenOutcome::kNoProgram)
                                << "没有找到可以打开网页的程序：https://shop.example/新品";
  }

  void aLinkToTheWebGoesToTheBrowserOrSaysThereIsNone() {
    QFETCH(int, outcome);
    QFETCH(QString, message);
    Dialogs::Reset();
    Dialogs::RecordOpenedAddresses(static_cast<Dialogs::OpenOutcome>(outcome));
    WebBox box(fetcher_);
    box.Load(QUrl("qrc:/help/help.html"));
    if (!message.isEmpty()) Dialogs::SetNextAnswer(QMessageBox::Ok);
    emit box.anchorClicked(QUrl("https://shop.example/新品"));
    QCOMPARE(Dialogs::TakeOpenedAddresses(), QList<QUrl>{QUrl("https://shop.example/新品")});
    const QList<Dialogs::Shown> shown = Dialogs::TakeShown();
    QCOMPARE(shown.size(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty()) {
      QCOMPARE(shown[0].title, QString("提示"));
      QCOMPARE(shown[0].text, message);
    }
    Dialogs::Reset();
  }

  void theHelpPageDefaultsToTheShippedDocument() {
    testing::TestSession core;
    MainWindow window(core.Open());
    window.LoadPages();
    WebBox* help = window.help_box();
    QCOMPARE(help->address(), QUrl("qrc:/help/help.html"));
    for (const char* section :
         {"采集宝贝", "生成数据包", "下载配置", "导入淘宝助理", "为什么会失败"}) {
      QVERIFY2(help->toPlainText().contains(QString::fromUtf8(section)), section);
    }
    window.show();
    window.ShowFailureHelp();
    QCOMPARE(window.pages()->currentIndex(), MainWindow::kHelpPage);
    QCOMPARE(help->source().fragment(), QString("failures"));
  }

 private:
  httplib::Server server_;
  std::unique_ptr<testing::RunningServer> running_;
  std::unique_ptr<testing::Gate> release_;
  const PageFetcher fetcher_{5};
};

}  // namespace
}  // namespace pelmora

QTEST_MAIN(pelmora::WebBoxTest)
#include "web_box_test.moc"

#include "gui/pages/collection_page.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <memory>
#include <set>

#include "base/utf8_path.h"
#include "gui/dialogs/completion_window.h"
#include "gui/dialogs/dialogs.h"
#include "gui/dialogs/failure_list_window.h"
#include "gui/main_window.h"
#include "gui/models/item_list_model.h"
#include "gui/widgets/address_box.h"
#include "gui_test_support.h"
#include "sandbox/sandbox.h"
#include "support/platform_rules.h"
#include "support/test_clock.h"

namespace pelmora {
namespace {

using testing::ClickItem;
using testing::Find;
using testing::TypeText;

constexpr int kGuardMs = 60000;  // against a hang only
constexpr char kMissingItem[] = "99999999999";

// The collection page driven by clicks against the sandbox marketplace.
class CollectionPageTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    PELMORA_REQUIRE_CHINESE_FONT();
    QVERIFY(sandbox_.Start());
  }

  void init() {
    Dialogs::Reset();
    sandbox_.SetFaults({});
    OpenWindow(std::make_shared<SystemClock>());
  }

  // A window over a new session whose time is `clock`'s, with the save path out/pack.csv.
  void OpenWindow(std::shared_ptr<const Clock> clock) {
    window_.reset();
    core_ = std::make_unique<testing::TestSession>();
    QVERIFY(sandbox_.WriteRunDirectory(core_->folder.path()));
    Session& session = core_->Open(std::move(clock));
    QVERIFY(session.LoadCredentials());
    window_ = std::make_unique<MainWindow>(session);
    window_->FinishLayout();
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    page_ = window_->collection_page();
    package_ = core_->folder / "out" / "pack.csv";
    std::filesystem::create_directories(package_.parent_path());
    window_->SetSavePath(QString::fromStdString(PathUtf8(package_)));
  }

  void cleanup() {
    window_.reset();
    core_.reset();
  }

  void aShopIsCollectedWhileTheWindowStaysResponsive() {
    SetLatency(150);
    ClickItem(window_->navigation_bar(), 4);
    auto* box = Find<QLineEdit>(window_, "编辑框1");
    QTest::mouseClick(box, Qt::LeftButton);
    const std::string shop = "http://" + sandbox_.ShopHost(2) + "/";
    QTest::keyClicks(box, QString::fromStdString(shop));

    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(5);
    QTest::mouseClick(Find<QPushButton>(window_, "添加到列表"), Qt::LeftButton);
    const auto expected = static_cast<int>(sandbox_.GetCatalogue().Shops()[2].items.size());
    QTRY_COMPARE_WITH_TIMEOUT(Find<QLabel>(window_, "透明标签4")->text(), QString::number(expected),
                              kGuardMs);
    QVERIFY(ticks > 10);  // the loop ran on while the pages were read
    QCOMPARE(page_->list_model()->rowCount(), expected);
    std::set<std::string> listed, offered;
    for (int row = 0; row < expected; ++row) listed.insert(page_->list_model()->Entry(row).item_id);
    for (const CatalogueItem& item : sandbox_.GetCatalogue().Shops()[2].items) {
      offered.insert(item.item_id);
    }
    QVERIFY(listed == offered);
    // The last result pages may still be on their way when every item is in.
    QTRY_COMPARE_WITH_TIMEOUT(Find<QProgressBar>(window_, "进度条2")->value(),
                              Find<QProgressBar>(window_, "进度条2")->maximum(), kGuardMs);
  }

  void aJobRunsFromTheButtonToTheCompletionWindow() {
    SetLatency(20);
    AddItems(4, UnknownItem::kAppended);
    QTest::mouseClick(Find<QPushButton>(window_, "开始"), Qt::LeftButton);
    ExpectRunningState(true);
    CompletionWindow* done = WaitForCompletion();
    QCOMPARE(done->windowTitle(), QString("复制完成！"));
    // As designed, or larger where its captions need it (completion_window_test).
    QVERIFY(done->width() >= 212 && done->height() >= 158);
    QCOMPARE(Label(done, "透明标签1"), QString("复制已经完成："));
    QCOMPARE(Label(done, "透明标签4"), QString("下载总数： 5"));
    QCOMPARE(Label(done, "透明标签2"), QString("成功下载： 4"));
    QCOMPARE(Label(done, "透明标签3"), QString("下载失败： 1"));
    auto* why = done->findChild<QPushButton*>("按钮1");
    QCOMPARE(why->text(), QString("点击查看为什么会失败！"));
    QVERIFY(why->isVisible());
    QVERIFY(done->findChild<QPushButton*>("打开文件夹")->isVisible());
    ExpectRunningState(false);
    // The status line tells the same totals.
    QCOMPARE(Find<QProgressBar>(window_, "进度条2")->text(),
             QString("下载总数 5，成功下载 4，下载失败 1"));
    // A save path of the user's own stays; the next job asks before it replaces the file.
    QCOMPARE(window_->save_path_box()->text(), QString::fromStdString(package_.string()));

    QVERIFY(std::filesystem::exists(package_));
    QVERIFY(std::filesystem::is_directory(core_->folder / "out" / "pack"));
    // Only the failed row is left.
    QCOMPARE(page_->list_model()->rowCount(), 1);
    QCOMPARE(page_->list_model()->Entry(0).item_id, std::string(kMissingItem));
    QCOMPARE(Find<QLabel>(window_, "透明标签4")->text(), QString("1"));

    // The failure button opens the help page at its failures section.
    QTest::mouseClick(why, Qt::LeftButton);
    QCOMPARE(window_->pages()->currentIndex(), MainWindow::kHelpPage);
    // "pms" brings the window back after it was closed.
    done->close();
    QTRY_VERIFY(!done->isVisible());
    QTest::mouseClick(Find<QPushButton>(window_, "pms"), Qt::LeftButton);
    QVERIFY(page_->completion_window()->isVisible());
    QCOMPARE(Label(page_->completion_window(), "透明标签2"), QString("成功下载： 4"));
  }

  void withoutFailuresTheFailureButtonIsHidden() {
    AddItems(2, UnknownItem::kLeftOut);
    QTest::mouseClick(Find<QPushButton>(window_, "开始"), Qt::LeftButton);
    CompletionWindow* done = WaitForCompletion();
    QCOMPARE(Label(done, "透明标签3"), QString("下载失败： 0"));
    QVERIFY(!done->findChild<QPushButton*>("按钮1")->isVisible());
    QVERIFY(!done->findChild<QPushButton*>("失败明细")->isVisible());
    QCOMPARE(Find<QLabel>(window_, "透明标签4")->text(), QString("0"));

    // Opened again after another save path was chosen, it still tells of the package written.
    done->close();
    window_->SetSavePath(QString::fromStdString((core_->folder / "next" / "p.csv").string()));
    QTest::mouseClick(Find<QPushButton>(window_, "pms"), Qt::LeftButton);
    QVERIFY(done->isVisible());

    // A desktop without a file manager: the user is told so.
    Dialogs::RecordOpenedAddresses(Dialogs::OpenOutcome::kNoProgram);
    Dialogs::SetNextAnswer(QMessageBox::Ok);
    QTest::mouseClick(done->findChild<QPushButton*>("打开文件夹"), Qt::LeftButton);
    const QString folder = QString::fromStdString(package_.parent_path().string());
    QCOMPARE(Dialogs::TakeOpenedAddresses(), QList<QUrl>{QUrl::fromLocalFile(folder)});
    testing::ExpectBox("提示",
                       ("没有找到可以打开数据包文件夹的程序：" + folder).toUtf8().constData());
  }

  void theFailedItemsAreListedWithTheirCauses() {
    AddItems(2, UnknownItem::kAppended);
    QTest::mouseClick(Find<QPushButton>(window_, "开始"), Qt::LeftButton);
    CompletionWindow* done = WaitForCompletion();
    auto* details = done->findChild<QPushButton*>("失败明细");
    QCOMPARE(details->text(), QString("明细"));
    QVERIFY(details->isVisible());
    QVERIFY(done->failure_list() == nullptr);
    QTest::mouseClick(details, Qt::LeftButton);

    FailureListWindow* list = done->failure_list();
    QVERIFY(list != nullptr && list->isVisible());
    QCOMPARE(list->windowTitle(), QString("失败的宝贝及原因"));
    QTableWidget* table = list->table();
    QCOMPARE(table->columnCount(), 3);
    QCOMPARE(table->horizontalHeaderItem(0)->text(), QString("宝贝名称"));
    QCOMPARE(table->horizontalHeaderItem(1)->text(), QString("宝贝ID"));
    QCOMPARE(table->horizontalHeaderItem(2)->text(), QString("失败原因"));
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->item(0, 0)->text(), QString("不存在的宝贝"));
    QCOMPARE(table->item(0, 1)->text(), QString(kMissingItem));
    QCOMPARE(table->item(0, 2)->text(), QString("接口返回错误：Remote service error"));

    // The next job, without failures: the button goes and the open list with it.
    core_->session->store().Clear();
    AddItems(1, UnknownItem::kLeftOut);
    Dialogs::SetNextAnswer(QMessageBox::Yes);  // replace the first job's package
    QTest::mouseClick(Find<QPushButton>(window_, "开始"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(Label(done, "透明标签3"), QString("下载失败： 0"), kGuardMs);
    QVERIFY(!details->isVisible());
    QVERIFY(!list->isVisible());
  }

  void stopAnswered_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("是: write what is finished") << int(QMessageBox::Yes);
    QTest::newRow("否: stop without writing") << int(QMessageBox::No);
    QTest::newRow("取消: go on") << int(QMessageBox::Cancel);
  }

  void stopAnswered() {
    QFETCH(int, answer);
    SetLatency(25);
    AddItems(12, UnknownItem::kLeftOut);
    QTest::mouseClick(Find<QPushButton>(window_, "开始"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(page_->job()->Totals().successes >= 2, kGuardMs);
    Dialogs::SetNextAnswer(static_cast<QMessageBox::StandardButton>(answer));
    QTest::mouseClick(Find<QPushButton>(window_, "停止按钮"), Qt::LeftButton);
    const QList<Dialogs::Shown> asked = Dialogs::TakeShown();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].title, QString("是否将已完成的宝贝生成数据包！"));
    QCOMPARE(asked[0].text,
             QString("点< 是 >---中止并将已完成的宝贝生成数据包！\r\n\r\n点< 否 >---直接中止！\r\n"
                     "\r\n点<取消>---不中止返回继续处理！"));
    if (answer == QMessageBox::Cancel) {
      QVERIFY(page_->job()->running());
      CompletionWindow* done = WaitForCompletion();
      QCOMPARE(Label(done, "透明标签2"), QString("成功下载： 12"));
      return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(!page_->job()->running(), kGuardMs);
    // The job's end reaches the buttons with its notice, after the job itself.
    QTRY_VERIFY_WITH_TIMEOUT(Find<QPushButton>(window_, "开始")->isEnabled(), kGuardMs);
    ExpectRunningState(false);
    const JobTotals totals = page_->job()->Totals();
    QVERIFY(totals.successes < 12);
    if (answer == QMessageBox::Yes) {
      CompletionWindow* done = WaitForCompletion();
      QCOMPARE(Label(done, "透明标签4"), QString("下载总数： 12"));
      QCOMPARE(Label(done, "透明标签3"), QString("下载失败： %1").arg(12 - totals.successes));
      // The rows the stop left undone are failures on the status line too.
      QCOMPARE(Find<QProgressBar>(window_, "进度条2")->text(),
               QString("下载总数 12，成功下载 %1，下载失败 %2")
                   .arg(totals.successes)
                   .arg(12 - totals.successes));
      QVERIFY(std::filesystem::exists(package_));
      QCOMPARE(page_->list_model()->rowCount(), 12 - totals.successes);
    } else {
      QTest::qWait(100);
      QVERIFY(page_->completion_window() == nullptr);
      QVERIFY(!std::filesystem::exists(package_));
      QCOMPARE(page_->list_model()->rowCount(), 12);
      // The rows the job copied are no longer marked: "删除" now deletes nothing.
      QVERIFY(totals.successes > 0);
      QVERIFY(core_->session->store().SelectedRows().empty());
      QVERIFY(Find<QTableView>(window_, "超级列表框1")->selectionModel()->selectedRows().isEmpty());
      QTest::mouseClick(Find<QPushButton>(window_, "按钮6"), Qt::LeftButton);
      QCOMPARE(page_->list_model()->rowCount(), 12);
    }
  }

  // A save path that cannot take the package is refused as the job is asked for, before any
  // item is fetched, and nothing changes; pelmora-cli refuses the same paths with the same words.
  void aSavePathThatCannotTakeThePackageIsRefused_data() {
    QTest::addColumn<QString>("path");     // below the run directory
    QTest::addColumn<QString>("message");  // %1: the run directory
    // (A folder's name without any "." is read as that of a package, with ".csv" added.)
    QTest::newRow("a folder")
        << "pack.dir"
        << "保存路径是一个文件夹，请选择一个数据包文件名（如 数据包.csv）：%1/pack.dir";
    QTest::newRow("a folder that is not there")
        << "none/pack.csv"
        << "保存路径所在的文件夹不存在，请更换保存路径：%1/none";
    QTest::newRow("a character GBK cannot hold")
        << "out/包😀.csv"
        << "保存路径中有GBK编码无法表示的字符，数据包中的图片地址将找不到图片，请更换保存路径："
           "%1/out/包😀.csv";
    if (testing::ThisPlatform().links) {
      QTest::newRow("a link to a name the picture folder would take")
          << "out/link.csv"
          << "数据包文件没有扩展名，会与它的图片文件夹同名，请选择一个以 .csv 结尾的文件名：%1/out/"
             "target";
    }
  }

  void aSavePathThatCannotTakeThePackageIsRefused() {
    QFETCH(QString, path);
    QFETCH(QString, message);
    const QString folder = QString::fromStdString(PathUtf8(core_->folder.path()));
    std::filesystem::create_directory(core_->folder / "pack.dir");
    testing::WriteFile(core_->folder / "out" / "target", "kept");
    if (testing::ThisPlatform().links) {
      std::filesystem::create_symlink(core_->folder / "out" / "target",
                                      core_->folder / "out" / "link.csv");
    }
    window_->save_path_box()->setText(
        QString::fromStdString(testing::Native((folder + "/" + path).toStdString())));
    AddItems(3, UnknownItem::kLeftOut);
    Dialogs::SetNextAnswer(QMessageBox::Ok);
    QTest::mouseClick(Find<QPushButton>(window_, "开始"), Qt::LeftButton);
    QList<Dialogs::Shown> shown;
    QTRY_VERIFY((shown += Dialogs::TakeShown(), !shown.isEmpty()));
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].title, QString("提示"));
    QCOMPARE(shown[0].text,
             QString::fromStdString(testing::Native(message.arg(folder).toStdString())));
    ExpectRunningState(false);
    QCOMPARE(page_->job()->Totals().total, 0);  // no item was taken
    QCOMPARE(page_->list_model()->rowCount(), 3);
    QCOMPARE(testing::ReadFile(core_->folder / "out" / "target"), std::string("kept"));
    QVERIFY(!std::filesystem::exists(core_->folder / "pack"));
    QVERIFY(!std::filesystem::exists(core_->folder / "out" / "link"));
  }

  // A name without any "." is the package's name with ".csv" added, its pictures in the folder
  // of the name itself, as pelmora-cli reads it.
  void aNameWithoutAnExtensionGetsCsv() {
    window_->save_path_box()->setText(
        QString::fromStdString(PathUtf8(core_->folder / "out" / Utf8Path("包"))));
    AddItems(1, UnknownItem::kLeftOut);
    QTest::mouseClick(Find<QPushButton>(window_, "开始"), Qt::LeftButton);
    CompletionWindow* done = WaitForCompletion();
    QCOMPARE(Label(done, "透明标签2"), QString("成功下载： 1"));
    QVERIFY(std::filesystem::is_regular_file(core_->folder / "out" / Utf8Path("包.csv")));
    QVERIFY(std::filesystem::is_directory(core_->folder / "out" / Utf8Path("包")));

    // The next job would replace that file: the question names it.
    AddItems(1, UnknownItem::kLeftOut);
    Dialogs::SetNextAnswer(QMessageBox::No);
    QTest::mouseClick(Find<QPushButton>(window_, "开始"), Qt::LeftButton);
    const QString asked =
        QString("数据包文件 %1 已经存在，是否替换？")
            .arg(QString::fromStdString(PathUtf8(core_->folder / "out" / Utf8Path("包.csv"))));
    testing::ExpectBox("提示", asked.toUtf8().constData());
  }

  // The package cannot be written at the end (a folder took its name meanwhile): the
  // completion window says so and why, the copied rows stay in the list, none of them selected.
  void aPackageThatCouldNotBeWrittenIsSaidSoAndItsRowsStay() {
    SetLatency(40);
    AddItems(4, UnknownItem::kLeftOut);
    QTest::mouseClick(Find<QPushButton>(window_, "开始"), Qt::LeftButton);
    ExpectRunningState(true);
    std::filesystem::create_directory(package_);
    CompletionWindow* done = WaitForCompletion();
    QCOMPARE(Label(done, "透明标签2"), QString("成功下载： 4"));
    QCOMPARE(Label(done, "透明标签3"), QString("下载失败： 0"));
    auto* not_written = done->findChild<QLabel*>("未写入说明");
    QVERIFY(not_written != nullptr && not_written->isVisible());
    QCOMPARE(not_written->text(),
             QString("数据包没有写入：该位置已有同名的文件夹。复制成功的宝贝仍在列表中。"));
    QVERIFY(!done->findChild<QPushButton*>("打开文件夹")->isVisible());
    QTRY_VERIFY(Find<QPushButton>(window_, "开始")->isEnabled());
    QCOMPARE(Find<QProgressBar>(window_, "进度条2")->text(),
             QString("下载总数 4，成功下载 4，下载失败 0，数据包没有写入"));
    QCOMPARE(page_->list_model()->rowCount(), 4);
    QVERIFY(core_->session->store().SelectedRows().empty());
    QVERIFY(Find<QTableView>(window_, "超级列表框1")->selectionModel()->selectedRows().isEmpty());
    // The path stays too: nothing was written there.
    QCOMPARE(window_->save_path_box()->text(), QString::fromStdString(package_.string()));
  }

  // A secure item address is collected like a plain one, its title entering the list with its
  // character references decoded; the failure list then names the item as the list does.
  void aTitleIsShownDecodedInTheListAndTheFailureList() {
    SandboxFaults faults;
    faults.hostile_titles = true;
    sandbox_.SetFaults(faults);
    ClickItem(window_->navigation_bar(), 2);
    const CatalogueItem& item = sandbox_.GetCatalogue().Shops()[1].items.front();
    window_->address_box()->setText(QString::fromStdString("https://" + sandbox_.ItemPageHost() +
                                                           "/item.htm?id=" + item.item_id));
    QTest::mouseClick(Find<QPushButton>(window_, "添加到列表"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(page_->list_model()->rowCount(), 1, kGuardMs);
    const QString listed = QString::fromStdString(page_->list_model()->Entry(0).title);
    QVERIFY2(listed.endsWith("｜｜  <己>") && !listed.contains('&'), qPrintable(listed));
    QCOMPARE(page_->list_model()->Entry(0).item_id, item.item_id);

    faults.error_share = 1;  // every item request fails
    sandbox_.SetFaults(faults);
    QTest::mouseClick(Find<QPushButton>(window_, "开始"), Qt::LeftButton);
    CompletionWindow* done = WaitForCompletion();
    QTest::mouseClick(done->findChild<QPushButton*>("失败明细"), Qt::LeftButton);
    QTableWidget* table = done->failure_list()->table();
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->item(0, 0)->text(), listed);
  }

  // However the path came into "编辑框3", the job writes there.
  void theJobTakesTheSavePathTheBoxHolds_data() {
    QTest::addColumn<bool>("typed");
    QTest::newRow("typed") << true;
    QTest::newRow("set without typing (as assistive technology sets it)") << false;
  }

  void theJobTakesTheSavePathTheBoxHolds() {
    QFETCH(bool, typed);
    const std::filesystem::path elsewhere = core_->folder / "elsewhere" / "other.csv";
    std::filesystem::create_directories(elsewhere.parent_path());
    auto* box = Find<QLineEdit>(window_, "编辑框3");
    if (typed) {
      box->clear();
      QTest::keyClicks(box, QString::fromStdString(elsewhere.string()));
    } else {
      box->setText(QString::fromStdString(elsewhere.string()));
    }
    AddItems(1, UnknownItem::kLeftOut);
    QTest::mouseClick(Find<QPushButton>(window_, "开始"), Qt::LeftButton);
    WaitForCompletion();
    QVERIFY(std::filesystem::is_regular_file(elsewhere));
    QVERIFY(std::filesystem::is_directory(core_->folder / "elsewhere" / "other"));
    QVERIFY(!std::filesystem::exists(package_));
  }

  // A file at the save path may be an earlier job's package, whose rows have left the list.
  void aFileAtTheSavePathIsReplacedOnlyAfterYes_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("是: replace it") << int(QMessageBox::Yes);
    QTest::newRow("否: start nothing") << int(QMessageBox::No);
  }

  void aFileAtTheSavePathIsReplacedOnlyAfterYes() {
    QFETCH(int, answer);
    testing::WriteFile(package_, "earlier package");
    AddItems(2, UnknownItem::kLeftOut);
    Dialogs::SetNextAnswer(static_cast<QMessageBox::StandardButton>(answer));
    QTest::mouseClick(Find<QPushButton>(window_, "开始"), Qt::LeftButton);
    const QList<Dialogs::Shown> asked = Dialogs::TakeShown();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].title, QString("提示"));
    QCOMPARE(asked[0].text, QString("数据包文件 %1 已经存在，是否替换？")
                                .arg(QString::fromStdString(package_.string())));
    if (answer == QMessageBox::No) {
      ExpectRunningState(false);
      QVERIFY(page_->job() == nullptr || !page_->job()->running());
      QCOMPARE(testing::ReadFile(package_), std::string("earlier package"));
      QCOMPARE(page_->list_model()->rowCount(), 2);
      return;
    }
    CompletionWindow* done = WaitForCompletion();
    QCOMPARE(Label(done, "透明标签2"), QString("成功下载： 2"));
    QVERIFY(testing::ReadFile(package_) != "earlier package");
    QCOMPARE(page_->list_model()->rowCount(), 0);
  }

  // The default path (run directory, "csv", the clock's seconds, ".csv") is a new one after each
  // job that wrote its package there, and stays after a job that wrote none.
  void theDefaultSavePathMovesOnAfterAWrittenPackage() {
    auto clock = std::make_shared<TestClock>(2024, 5, 1, 12, 0, 0);
    OpenWindow(clock);
    window_->SetDefaultSavePath();
    const QString folder = QString::fromStdString(PathUtf8(core_->folder.path()) +
                                                  testing::ThisPlatform().separator + "csv");
    const QRegularExpression stamped("^" + QRegularExpression::escape(folder) +
                                     "([0-9]{10,})\\.csv$");
    const QString first = window_->save_path_box()->text();
    const QRegularExpressionMatch first_match = stamped.match(first);
    QVERIFY2(first_match.hasMatch(), qPrintable(first));

    AddItems(1, UnknownItem::kLeftOut);
    clock->Advance(std::chrono::seconds(5));
    QTest::mouseClick(Find<QPushButton>(window_, "开始"), Qt::LeftButton);
    CompletionWindow* done = WaitForCompletion();
    QVERIFY(std::filesystem::is_regular_file(Utf8Path(first.toStdString())));
    const QString second = window_->save_path_box()->text();
    const QRegularExpressionMatch second_match = stamped.match(second);
    QVERIFY2(second_match.hasMatch(), qPrintable(second));
    QCOMPARE(second_match.captured(1).toLongLong(), first_match.captured(1).toLongLong() + 5);

    // Nothing copied, nothing written: the path stays.
    AddItems(0, UnknownItem::kAppended);
    clock->Advance(std::chrono::seconds(5));
    QTest::mouseClick(Find<QPushButton>(window_, "开始"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(Label(done, "透明标签2"), QString("成功下载： 0"), kGuardMs);
    QTRY_VERIFY(!page_->job()->running());
    QCOMPARE(window_->save_path_box()->text(), second);
    QVERIFY(!std::filesystem::exists(Utf8Path(second.toStdString())));
  }

  // The bar under the list tells of the latest press only: an address that yields no pages
  // leaves it empty, not showing an earlier shop's pages.
  void theBarTellsOfTheLatestPressOnly() {
    auto* bar = Find<QProgressBar>(window_, "进度条2");
    auto* box = Find<QLineEdit>(window_, "编辑框1");
    ClickItem(window_->navigation_bar(), 4);
    box->setText(QString::fromStdString("http://" + sandbox_.ShopHost(3) + "/"));
    QTest::mouseClick(Find<QPushButton>(window_, "添加到列表"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(page_->collector()->Idle(), kGuardMs);
    QTRY_VERIFY_WITH_TIMEOUT(bar->value() == bar->maximum(), kGuardMs);
    QCOMPARE(bar->text(), QString("读取结果页 %1/%1").arg(bar->maximum()));

    ClickItem(window_->navigation_bar(), 3);
    box->setText(QString::fromStdString("http://" + sandbox_.ShopHost(3) + "/no-category"));
    QTest::mouseClick(Find<QPushButton>(window_, "添加到列表"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(page_->collector()->Idle(), kGuardMs);
    QTest::qWait(150);  // the bar's next look at the collector
    QCOMPARE(bar->text(), QString());
  }

  void pauseHoldsTheWorkersAndResumeGoesOn() {
    SetLatency(10);
    AddItems(10, UnknownItem::kLeftOut);
    QTest::mouseClick(Find<QPushButton>(window_, "开始"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(page_->job()->Totals().successes >= 1, kGuardMs);
    auto* pause = Find<QPushButton>(window_, "暂停按钮");
    QTest::mouseClick(pause, Qt::LeftButton);
    QCOMPARE(pause->text(), QString("继续"));
    // Items in flight finish; then nothing moves.
    QTest::qWait(1500);
    const int held = page_->job()->Totals().successes;
    QTest::qWait(500);
    QCOMPARE(page_->job()->Totals().successes, held);
    QVERIFY(held < 10);
    QTest::mouseClick(pause, Qt::LeftButton);
    QCOMPARE(pause->text(), QString("暂停"));
    CompletionWindow* done = WaitForCompletion();
    QCOMPARE(Label(done, "透明标签2"), QString("成功下载： 10"));
  }

  // The window goes while workers and readers are at work: it stops them and waits for them,
  // and none of them waits for the window, so this ends (a hang here would be the deadlock).
  void quittingDuringAJobAndACollectionEndsBoth() {
    SetLatency(50);
    AddItems(12, UnknownItem::kLeftOut);
    QTest::mouseClick(Find<QPushButton>(window_, "开始"), Qt::LeftButton);
    ClickItem(window_->navigation_bar(), 4);
    window_->address_box()->setText(QString::fromStdString("http://" + sandbox_.ShopHost(4) + "/"));
    QTest::mouseClick(Find<QPushButton>(window_, "添加到列表"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(page_->job()->Totals().successes >= 1, kGuardMs);
    QVERIFY(page_->job()->running());
    window_.reset();
    QVERIFY(!std::filesystem::exists(package_));  // a job abandoned writes nothing
  }

  void theJobsChecksAsk_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("save_path");
    QTest::addColumn<QString>("message");
    QTest::newRow("no rows: nothing") << 0 << true << "";
    QTest::newRow("no save path") << 1 << false << "请检查保存的文件名是否正确！";
    QTest::newRow("1001 rows") << 1001 << true
                               << "每次采集数量不超过1000个，如超过，请按帮助拆分为几次分别采集！";
  }

  void theJobsChecksAsk() {
    QFETCH(int, rows);
    QFETCH(bool, save_path);
    QFETCH(QString, message);
    std::vector<ItemEntry> entries;
    for (int i = 0; i < rows; ++i) entries.push_back({"t", "", "", std::to_string(i + 1)});
    core_->session->store().AppendRows(entries);
    if (!save_path) window_->SetSavePath(QString());
    if (!message.isEmpty()) Dialogs::SetNextAnswer(QMessageBox::Ok);
    QTest::mouseClick(Find<QPushButton>(window_, "开始"), Qt::LeftButton);
    QTest::qWait(50);
    const QList<Dialogs::Shown> shown = Dialogs::TakeShown();
    QCOMPARE(shown.size(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty()) {
      QCOMPARE(shown[0].title, QString("提示"));
      QCOMPARE(shown[0].text, message);
    }
    ExpectRunningState(false);
    QCOMPARE(page_->list_model()->rowCount(), rows);  // not cleaned up
  }

 private:
  enum class UnknownItem { kLeftOut, kAppended };

  // `count` items of the second shop, and one the marketplace does not know when asked.
  void AddItems(int count, UnknownItem unknown) {
    std::vector<ItemEntry> rows;
    for (const CatalogueItem& item : sandbox_.GetCatalogue().Shops()[1].items) {
      if (static_cast<int>(rows.size()) == count) break;
      rows.push_back({item.title, item.price, "", item.item_id});
    }
    if (unknown == UnknownItem::kAppended)
      rows.push_back({"不存在的宝贝", "1.00", "", kMissingItem});
    core_->session->store().AppendRows(rows);
    page_->list_model()->Flush();
  }

  void SetLatency(int milliseconds) {
    SandboxFaults faults;
    faults.latency_ms = milliseconds;
    sandbox_.SetFaults(faults);
  }

  CompletionWindow* WaitForCompletion() {
    if (!QTest::qWaitFor(
            [this] {
              return page_->completion_window() != nullptr &&
                     page_->completion_window()->isVisible();
            },
            kGuardMs)) {
      qFatal("the completion window did not open");
    }
    return page_->completion_window();
  }

  void ExpectRunningState(bool running) {
    for (const char* name :
         {"开始", "添加到列表", "添加到列表1", "添加到列表2", "按钮6", "按钮7"}) {
      QVERIFY2(Find<QPushButton>(window_, name)->isEnabled() == !running, name);
    }
    QCOMPARE(Find<QTableView>(window_, "超级列表框1")->isEnabled(), !running);
    QCOMPARE(Find<QPushButton>(window_, "暂停按钮")->isEnabled(), running);
    QCOMPARE(Find<QPushButton>(window_, "停止按钮")->isEnabled(), running);
  }

  static QString Label(QWidget* window, const char* name) {
    return window->findChild<QLabel*>(QString::fromUtf8(name))->text();
  }

  Sandbox sandbox_;
  std::unique_ptr<testing::TestSession> core_;
  std::unique_ptr<MainWindow> window_;
  CollectionPage* page_ = nullptr;
  std::filesystem::path package_;
};

}  // namespace
}  // namespace pelmora

QTEST_MAIN(pelmora::CollectionPageTest)
#include "collection_page_test.moc"

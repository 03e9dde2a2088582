/*
 * Tests the item list of the main window: its look, context menu, copy and delete commands, import
 * and export, the spreadsheet, the save path and the activity log. Rows are put into the session's
 * store, travel to the list model as notices and appear in the table view; Add() flushes the model
 * so that most tests need not wait. Commands are started by button clicks or by Trigger() on a
 * menu entry. Dialogs supplies file names and answers queued beforehand and records boxes, file
 * dialogs and opened addresses, and each Take call empties its record.
 */
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <memory>
#include <thread>

#include "base/utf8_path.h"
#include "gui/dialogs/dialogs.h"
#include "gui/main_window.h"
#include "gui/models/activity_log_model.h"
#include "gui/models/item_list_model.h"
#include "gui/pages/collection_page.h"
#include "gui/skin/themed_window_skin.h"
#include "gui_test_support.h"
#include "support/platform_rules.h"
#include "support/zip_reader.h"
#include "text/encoding.h"

namespace pelmora {
namespace {

using testing::ExpectBox;
using testing::Find;
using testing::ReadFile;
using testing::WriteFile;

// The list's own commands, its menu and the list files, through the dialog seam.
class ListCommandsTest : public QObject {
  Q_OBJECT

 private slots:
  // A failure in initTestCase makes Qt Test skip all the tests of the class, so a missing font is
  // reported once.
  void initTestCase() { PELMORA_REQUIRE_CHINESE_FONT(); }

  void init() {
    Dialogs::Reset();
    // From here on addresses are recorded for TakeOpenedAddresses() and not handed to the desktop,
    // so no browser or spreadsheet program starts.
    Dialogs::RecordOpenedAddresses();
    // TestSession writes its services file in its constructor, before Open() builds the session,
    // so the session starts with the news page off.
    core_ = std::make_unique<testing::TestSession>();
    window_ = std::make_unique<MainWindow>(core_->Open());
    window_->FinishLayout();
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    // The clicks below need the list on screen, so its page is brought to the front first.
    window_->ShowNavigationItem(2);
    page_ = window_->collection_page();
    view_ = page_->list_view();
  }

  void cleanup() {
    // The window goes before the skin and the session it uses. page_ and view_ point into the
    // window and are not valid again until the next init().
    window_.reset();
    skin_.reset();
    core_.reset();
  }

  void theListLooksAsDesigned() {
    const QStringList headers = {"名称", "价格", "宝贝地址", "ID"};
    for (int column = 0; column < 4; ++column) {
      QCOMPARE(view_->model()->headerData(column, Qt::Horizontal).toString(), headers[column]);
    }
    QCOMPARE(view_->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(Find<QLabel>(window_, "宝贝数：")->text(), QString("宝贝数："));
    QCOMPARE(Find<QLabel>(window_, "透明标签4")->text(), QString("0"));
    QVERIFY(Find<QPushButton>(window_, "pms")->text().isEmpty());
    QVERIFY(!Find<QPushButton>(window_, "暂停按钮")->isEnabled());
    QVERIFY(!Find<QPushButton>(window_, "停止按钮")->isEnabled());
  }

  // With long titles and, past the view's height, a vertical scroll bar: the four headers show
  // whole side by side, and the title column is the widest.
  void allFourHeadersShowWithoutScrolling_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("themed");  // the program's skin attached, as the start attaches it
    QTest::newRow("a few rows") << 3 << false;
    QTest::newRow("more rows than the view shows") << 40 << false;
    QTest::newRow("a few rows, themed") << 3 << true;
  }

  void allFourHeadersShowWithoutScrolling() {
    QFETCH(int, rows);
    QFETCH(bool, themed);
    if (themed) {
      skin_ = std::make_unique<ThemedWindowSkin>();
      skin_->Attach(*window_);
    }
    std::vector<ItemEntry> entries;
    for (int row = 0; row < rows; ++row) {
      // Forty wide letters make the title far longer than its column can be. A column sized to its
      // content would push the others out of view.
      entries.push_back({std::string(40, 'W') + "夏装新款连衣裙", "1299.00",
                         "https://item.example/item.htm?id=520000000001", "520000000001"});
    }
    Add(entries);
    QHeaderView* header = view_->horizontalHeader();
    // The columns together must fill the viewport exactly. With 40 rows the vertical scroll bar
    // narrows the viewport, and the sizes settle only after further events, hence the retry.
    QTRY_COMPARE(header->length(), view_->viewport()->width());
    QCOMPARE(view_->horizontalScrollBar()->maximum(), 0);
    const QFontMetrics metrics = header->fontMetrics();
    for (int column = 0; column < 4; ++column) {
      const QString text = view_->model()->headerData(column, Qt::Horizontal).toString();
      // Three conditions per column: at least the size the header asks for, strictly wider than
      // the bare caption, and a right edge inside the viewport. The caption is passed along so
      // that a failure names its column.
      QVERIFY2(header->sectionSize(column) >= header->sectionSizeHint(column), qPrintable(text));
      QVERIFY2(header->sectionSize(column) > metrics.horizontalAdvance(text), qPrintable(text));
      QVERIFY2(header->sectionViewportPosition(column) + header->sectionSize(column) <=
                   view_->viewport()->width(),
               qPrintable(text));
    }
    // A whole item number fits in its column.
    QVERIFY(header->sectionSize(3) > view_->fontMetrics().horizontalAdvance("520000000001"));
    for (int column = 1; column < 4; ++column) {
      QVERIFY(header->sectionSize(0) > header->sectionSize(column));
    }
  }

  void aRightClickOpensTheMenuWithItsEightEntries() {
    Add({{"甲", "1.00", "http://item.example/item.htm?id=1", "1"}});
    const QPoint at(20, 10);
    // The event is sent to the viewport directly and carries the position twice, in viewport and
    // in screen coordinates.
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, view_->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view_->viewport(), &click);
    QMenu* menu = page_->list_menu();
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(menu->title(), QString("列表菜单"));
    // Empty strings stand for separators: six commands and two separators, the second of them at
    // the very end.
    const QStringList expected = {"导出宝贝列表", "用IE打开宝贝链接", "用EXCEL打开宝贝列表", "",
                                  "复制宝贝地址", "复制宝贝名称",     "删除选中宝贝",        ""};
    const QList<QAction*> actions = menu->actions();
    QCOMPARE(actions.size(), expected.size());
    for (qsizetype at = 0; at < actions.size(); ++at) {
      QCOMPARE(actions[at]->text(), expected[at]);
      QCOMPARE(actions[at]->isSeparator(), expected[at].isEmpty());
    }
    // An open popup takes the mouse and keyboard input, so it is closed before the window is torn
    // down.
    menu->hide();
  }

  // The copy entries follow the view's current row. Without one they leave the clipboard alone;
  // after a click on row 1 they copy the address with id=2 and the second title.
  void theCopyEntriesTakeTheCurrentRow() {
    Add({{"第一件", "1.00", "http://item.example/item.htm?id=1", "1"},
         {"第二件", "2.00", "http://item.example/item.htm?id=2", "2"}});
    Trigger("复制宝贝地址");
    QCOMPARE(QApplication::clipboard()->text(), QString());  // no current row yet
    ClickRow(1);
    Trigger("复制宝贝地址");
    QCOMPARE(QApplication::clipboard()->text(), QString("http://item.example/item.htm?id=2"));
    Trigger("复制宝贝名称");
    QCOMPARE(QApplication::clipboard()->text(), QString("第二件"));
  }

  void onlyWebAddressesAreOpened_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("opened");
    QTest::newRow("http") << "http://item.example/item.htm?id=1" << true;
    // The scheme is compared without regard to case. QUrl also lowers it, so the comparison of the
    // two QUrl values below holds.
    QTest::newRow("https") << "HTTPS://detail.example/item.htm?id=2" << true;
    QTest::newRow("a local file") << "file:///etc/passwd" << false;
    QTest::newRow("a path") << "/usr/bin/xterm" << false;
    QTest::newRow("another scheme") << "javascript:alert(1)" << false;
    QTest::newRow("a command") << "xdg-open; rm -rf ~" << false;
  }

  void onlyWebAddressesAreOpened() {
    QFETCH(QString, address);
    QFETCH(bool, opened);
    Add({{"宝贝", "1.00", address.toStdString(), "1"}});
    ClickRow(0);
    Trigger("用IE打开宝贝链接");
    const QList<QUrl> handed_over = Dialogs::TakeOpenedAddresses();
    // Log lines reach the model with a delay; without the flush an empty text would prove nothing.
    page_->activity_log_model()->Flush();
    const QString activity_log = page_->activity_log_model()->Text();
    if (opened) {
      QCOMPARE(handed_over, QList<QUrl>{QUrl(address)});
      QVERIFY(activity_log.isEmpty());
    } else {
      QVERIFY(handed_over.isEmpty());
      QVERIFY2(activity_log.contains("  宝贝地址不是 http 或 https 网页地址，没有打开：" + address),
               qPrintable(activity_log));
    }
  }

  // Without a program for the link or the spreadsheet, the user is told so.
  void whatTheDesktopCannotOpenIsSaid_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("message");  // %1: the spreadsheet file in the run directory
    QTest::newRow("the item's link")
        << "用IE打开宝贝链接"
        << "没有找到可以打开宝贝链接的程序：https://item.example/item.htm?id=1";
    QTest::newRow("the spreadsheet") << "用EXCEL打开宝贝列表"
                                     << "宝贝列表已经写入表格文件 %1，但没有找到可以打开它的程序！";
  }

  void whatTheDesktopCannotOpenIsSaid() {
    QFETCH(QString, entry);
    QFETCH(QString, message);
    // Replaces the outcome chosen in init(): addresses are still recorded, but each attempt
    // reports that no program was found.
    Dialogs::RecordOpenedAddresses(Dialogs::OpenOutcome::kNoProgram);
    Add({{"宝贝", "1.00", "https://item.example/item.htm?id=1", "1"}});
    ClickRow(0);
    Dialogs::SetNextAnswer(QMessageBox::Ok);
    // The temporary byte array lives until the end of this statement, and Trigger() uses the
    // pointer only during the call.
    Trigger(entry.toUtf8().constData());
    QList<Dialogs::Shown> shown;
    // The box may come later than the click, so the condition is tried repeatedly. TakeShown()
    // empties the record each time, hence the list that collects the results; the inner
    // parentheses keep the comma from splitting the macro's arguments.
    QTRY_VERIFY((shown += Dialogs::TakeShown(), !shown.isEmpty()));
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].title, QString("提示"));
    // The link's message contains no %1, so arg() returns it unchanged; only the spreadsheet's
    // message takes the path.
    QCOMPARE(shown[0].text,
             message.arg(QString::fromStdString(PathUtf8(core_->folder / "temp.xlsx"))));
    QCOMPARE(Dialogs::TakeOpenedAddresses().size(), 1);
  }

  // Rows 0 and 2 share a title. With row 2 selected, ids 1 and 2 must remain; a search by title
  // would have removed id 1 instead.
  void deleteTakesTheSelectedRowOfTwoEqualTitles() {
    Add({{"同名", "1.00", "a", "1"}, {"别的", "2.00", "b", "2"}, {"同名", "3.00", "c", "3"}});
    ClickRow(2);
    QTest::mouseClick(Find<QPushButton>(window_, "按钮6"), Qt::LeftButton);
    QCOMPARE(page_->list_model()->rowCount(), 2);
    QCOMPARE(page_->list_model()->Entry(0).item_id, std::string("1"));
    QCOMPARE(page_->list_model()->Entry(1).item_id, std::string("2"));
    QCOMPARE(Find<QLabel>(window_, "透明标签4")->text(), QString("2"));

    // Three selected rows go at once; the menu entry does the same.
    Add({{"x", "", "", "4"}, {"y", "", "", "5"}});
    // Ids 1 and 2 are left from the first part, so with 4 and 5 the whole list is selected and
    // nothing may remain.
    view_->selectAll();
    Trigger("删除选中宝贝");
    QCOMPARE(page_->list_model()->rowCount(), 0);
    QCOMPARE(Find<QLabel>(window_, "透明标签4")->text(), QString("0"));
  }

  void clearEmptiesTheListAndShowsZero() {
    // Clearing a list that is already empty must leave the counter at 0.
    QTest::mouseClick(Find<QPushButton>(window_, "按钮7"), Qt::LeftButton);
    QCOMPARE(Find<QLabel>(window_, "透明标签4")->text(), QString("0"));
    Add({{"a", "", "", "1"}, {"b", "", "", "2"}});
    QCOMPARE(Find<QLabel>(window_, "透明标签4")->text(), QString("2"));
    QTest::mouseClick(Find<QPushButton>(window_, "按钮7"), Qt::LeftButton);
    QCOMPARE(page_->list_model()->rowCount(), 0);
    // The store is checked too, since the view could look empty while the session still held the
    // rows.
    QCOMPARE(core_->session->store().RowCount(), 0);
    QCOMPARE(Find<QLabel>(window_, "透明标签4")->text(), QString("0"));
  }

  void exportWritesTheListFile() {
    QTest::mouseClick(Find<QPushButton>(window_, "按钮8"), Qt::LeftButton);
    QVERIFY(Dialogs::TakeFileDialogs().isEmpty());  // an empty list exports nothing

    Add({{"连衣裙", "99.00", "http://item.example/item.htm?id=1", "1"},
         {"单品", "", "http://item.example/item.htm?id=2", "2"}});
    const std::filesystem::path file = core_->folder / "list.txt";
    Dialogs::SetNextFileName(QString::fromStdString(PathUtf8(file)));
    Dialogs::SetNextAnswer(QMessageBox::Ok);
    QTest::mouseClick(Find<QPushButton>(window_, "按钮8"), Qt::LeftButton);
    ExpectFileDialog("通用对话框2", "宝贝列表文件(*.txt)", "txt", Dialogs::FileMode::kSave);
    ExpectBox("Pelmora V3.28", "宝贝列表已经成功导出！");
    // One row per line in GBK: title, id, price and address joined by "||" and ended by CR LF. A
    // missing price leaves its place empty, which gives four bars in a row after id 2, so the
    // fields keep their positions.
    QCOMPARE(ReadFile(file), Utf8ToGbk("连衣裙||1||99.00||http://item.example/item.htm?id=1\r\n"
                                       "单品||2||||http://item.example/item.htm?id=2\r\n"));

    // The folder "none" does not exist and the export does not create it, so the write fails and
    // the box gives the reason in brackets.
    Dialogs::SetNextFileName(QString::fromStdString(PathUtf8(core_->folder / "none" / "x.txt")));
    Dialogs::SetNextAnswer(QMessageBox::Ok);
    Trigger("导出宝贝列表");
    // Discards the recorded file dialog, which has been checked in detail above.
    Dialogs::TakeFileDialogs();
    ExpectBox("提示", "宝贝列表导出失败，请检查文件是否可以写入！（文件夹不存在）");
  }

  void importReplacesTheList() {
    Add({{"旧的", "", "", "9"}});
    const std::filesystem::path file = core_->folder / "in.txt";
    // Line ends are mixed on purpose: LF alone and CR LF are both accepted. The middle line has no
    // separators and is skipped, so three lines give two rows, and the old row with id 9 is gone.
    WriteFile(file, Utf8ToGbk("甲||1||1.00||http://a/1\n坏行\n乙||2||||http://a/2\r\n"));
    Dialogs::SetNextFileName(QString::fromStdString(PathUtf8(file)));
    Dialogs::SetNextAnswer(QMessageBox::Ok);
    QTest::mouseClick(Find<QPushButton>(window_, "添加到列表1"), Qt::LeftButton);
    ExpectFileDialog("通用对话框2", "宝贝列表文件(*.txt)", "txt", Dialogs::FileMode::kOpen);
    ExpectBox("温馨提示：", "已经成功导入宝贝列表！");
    QCOMPARE(page_->list_model()->rowCount(), 2);
    QCOMPARE(page_->list_model()->Entry(1).title, std::string("乙"));
    QCOMPARE(Find<QLabel>(window_, "透明标签4")->text(), QString("2"));

    // An unreadable file leaves the list as it was and says so.
    Dialogs::SetNextFileName(QString::fromStdString(PathUtf8(core_->folder / "missing.txt")));
    Dialogs::SetNextAnswer(QMessageBox::Ok);
    QTest::mouseClick(Find<QPushButton>(window_, "添加到列表1"), Qt::LeftButton);
    Dialogs::TakeFileDialogs();
    ExpectBox("提示", "宝贝列表导入失败，请检查文件是否可以读取！");
    QCOMPARE(page_->list_model()->rowCount(), 2);

    // Cancelled: nothing at all.
    Dialogs::SetNextFileName(QString());
    QTest::mouseClick(Find<QPushButton>(window_, "添加到列表1"), Qt::LeftButton);
    QVERIFY(Dialogs::TakeShown().isEmpty());
    QCOMPARE(page_->list_model()->rowCount(), 2);
  }

  // A file with not one row in it (a web page, a package, a list of something else) would empty
  // the list: it is refused, naming its first line, and nothing changes.
  void aFileThatIsNoListIsRefused_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QTest::newRow("a web page") << QByteArray("<html>\n<body>\xb1\xa6\xb1\xb4</body>\n</html>\n")
                                << "这个文件不是宝贝列表，宝贝列表没有改变！\n第 1 "
                                   "行不是宝贝（宝贝名称||ID||价格||宝贝地址）："
                                   "<html>";
    QTest::newRow("a package, its first line cut")
        << QByteArray(
               Utf8ToGbk(
                   "\r\n宝贝名称,宝贝类目,店铺类目,新旧程度,省,城市,出售方式,宝贝价格,加价幅度,"
                   "宝贝数量,有效期\r\n")
                   .c_str())
        << "这个文件不是宝贝列表，宝贝列表没有改变！\n第 2 "
           "行不是宝贝（宝贝名称||ID||价格||宝贝地址）："
           "宝贝名称,宝贝类目,店铺类目,新旧程度,省,城市,出售方式,宝贝价格,加价幅度,…";
  }

  void aFileThatIsNoListIsRefused() {
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    Add({{"旧的", "", "", "9"}});
    page_->activity_log_model()->Flush();
    const std::filesystem::path file = core_->folder / "not-a-list.txt";
    // The view is built with an explicit size, so the content is written by its length and not up
    // to the first zero byte.
    WriteFile(file,
              std::string_view(content.constData(), static_cast<std::size_t>(content.size())));
    Dialogs::SetNextFileName(QString::fromStdString(file.string()));
    Dialogs::SetNextAnswer(QMessageBox::Ok);
    QTest::mouseClick(Find<QPushButton>(window_, "添加到列表1"), Qt::LeftButton);
    Dialogs::TakeFileDialogs();
    ExpectBox("提示", message.toUtf8().constData());
    QCOMPARE(page_->list_model()->rowCount(), 1);
    QCOMPARE(page_->list_model()->Entry(0).title, std::string("旧的"));
    QCOMPARE(Find<QLabel>(window_, "透明标签4")->text(), QString("1"));
    // The refusal is told in the box alone; flushing first makes sure no log line is still on its
    // way.
    page_->activity_log_model()->Flush();
    QCOMPARE(page_->activity_log_model()->rowCount(), 0);
  }

  // Lines of a list that are no rows are named in the record, and a save over the file they
  // came from keeps them; a save elsewhere holds the rows alone.
  void aListsUnreadableLinesAreNamedAndKeptInItsFile() {
    const std::filesystem::path file = core_->folder / "in.txt";
    WriteFile(file,
              Utf8ToGbk("甲||1||1.00||http://a/1\n坏行\n乙||2||||http://a/2\r\n第四行||\r\n"));
    Dialogs::SetNextFileName(QString::fromStdString(file.string()));
    Dialogs::SetNextAnswer(QMessageBox::Ok);
    QTest::mouseClick(Find<QPushButton>(window_, "添加到列表1"), Qt::LeftButton);
    Dialogs::TakeFileDialogs();
    ExpectBox("温馨提示：", "已经成功导入宝贝列表！");
    QCOMPARE(page_->list_model()->rowCount(), 2);
    page_->activity_log_model()->Flush();
    QVERIFY2(page_->activity_log_model()->Text().contains(
                 "  列表文件中有 2 行无法读取（第 2、4 行），保存列表时原样保留"),
             qPrintable(page_->activity_log_model()->Text()));

    const std::filesystem::path elsewhere = core_->folder / "elsewhere.txt";
    // The other file is written first and the original second. The unreadable lines must therefore
    // survive an export elsewhere and still be there for their own file.
    for (const std::filesystem::path& target : {elsewhere, file}) {
      Dialogs::SetNextFileName(QString::fromStdString(target.string()));
      Dialogs::SetNextAnswer(QMessageBox::Ok);
      QTest::mouseClick(Find<QPushButton>(window_, "按钮8"), Qt::LeftButton);
      Dialogs::TakeFileDialogs();
      ExpectBox("Pelmora V3.28", "宝贝列表已经成功导出！");
    }
    QCOMPARE(ReadFile(elsewhere), Utf8ToGbk("甲||1||1.00||http://a/1\r\n乙||2||||http://a/2\r\n"));
    // The kept lines do not return to places 2 and 4: they follow the rows, in their old order,
    // and each ends in CR LF.
    QCOMPARE(ReadFile(file), Utf8ToGbk("甲||1||1.00||http://a/1\r\n乙||2||||http://a/2\r\n"
                                       "坏行\r\n第四行||\r\n"));
  }

  void changeChoosesTheSavePath_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("base_name");
    QTest::addColumn<bool>("refused");
    // Written with "/"; the file dialog gives the system's separators.
    const auto native = [](const char* path) {
      return QString::fromStdString(testing::Native(path));
    };
    // Without a dot ".csv" is added: /out/pack becomes /out/pack.csv, split into the folder /out/
    // with its closing separator and the base name pack.
    QTest::newRow("no dot") << native("/out/pack") << native("/out/pack.csv") << native("/out/")
                            << "pack" << false;
    // The dot in "my.dir" does not count as a file extension and the name is refused. The path and
    // the base name are then empty, while the folder is still set.
    QTest::newRow("a dot in a folder only")
        << native("/my.dir/pack") << "" << native("/my.dir/") << "" << true;
    // The last dot ends the base name, so a.b.csv gives a.b and nothing is added to the path.
    QTest::newRow("two dots") << native("/out/a.b.csv") << native("/out/a.b.csv") << native("/out/")
                              << "a.b" << false;
  }

  void changeChoosesTheSavePath() {
    QFETCH(QString, chosen);
    QFETCH(bool, refused);
    // An answer is queued only for the row that raises a box; the last check of the test makes
    // sure the other rows raise none.
    if (refused) Dialogs::SetNextAnswer(QMessageBox::Ok);
    Dialogs::SetNextFileName(chosen);
    QTest::mouseClick(Find<QPushButton>(window_, "添加到列表2"), Qt::LeftButton);
    ExpectFileDialog("通用对话框1", "逗号分隔符文件(*.csv)", "csv", Dialogs::FileMode::kSave);
    QTEST(Find<QLineEdit>(window_, "编辑框3")->text(), "path");
    const AppState& state = core_->session->app_state();
    QTEST(QString::fromStdString(state.save_path()), "path");
    QTEST(QString::fromStdString(state.save_target().save_folder), "folder");
    QTEST(QString::fromStdString(state.save_target().save_base_name), "base_name");
    if (refused) ExpectBox("提示", "请检查文件名是否正确！");
    QVERIFY(Dialogs::TakeShown().isEmpty());
  }

  void aCancelledChangeKeepsThePath() {
    // Sets the field and the session's state together, so both can be shown to survive the cancel.
    window_->SetSavePath("/kept/pack.csv");
    Dialogs::SetNextFileName(QString());
    QTest::mouseClick(Find<QPushButton>(window_, "添加到列表2"), Qt::LeftButton);
    QCOMPARE(Find<QLineEdit>(window_, "编辑框3")->text(), QString("/kept/pack.csv"));
    QCOMPARE(core_->session->app_state().save_path(), std::string("/kept/pack.csv"));
  }

  void theSpreadsheetIsWrittenAndOpened() {
    // The leading zero and the trailing one matter: as a number the price would turn into 199.5,
    // so it has to be stored as text.
    Add({{"夏装 新款", "0199.50", "http://item.example/item.htm?id=1", "1"}});
    Trigger("用EXCEL打开宝贝列表");
    const std::filesystem::path file = core_->folder / "temp.xlsx";
    QList<QUrl> opened;
    // The file is opened some time after the command, so the addresses are collected over several
    // tries, each of which empties the record.
    QTRY_VERIFY((opened += Dialogs::TakeOpenedAddresses(), !opened.isEmpty()));
    QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(QString::fromStdString(PathUtf8(file)))});
    // An xlsx file is a ZIP archive, and its text cells may refer to one shared table of strings.
    // Finding 0199.50 there shows that the price was written as text.
    const auto entries = testing::ZipEntries(ReadFile(file));
    QVERIFY(entries.contains("xl/sharedStrings.xml"));
    const std::string& strings = entries.at("xl/sharedStrings.xml");
    for (const char* text : {"宝贝名称", "宝贝价格", "宝贝地址", "夏装 新款", "0199.50"}) {
      QVERIFY2(strings.find(text) != std::string::npos, text);
    }
  }

  // The spreadsheet's place is taken by a folder: the box says so in words of our own.
  void aSpreadsheetThatCannotBeWrittenSaysWhy() {
    Add({{"夏装", "1.00", "http://item.example/item.htm?id=1", "1"}});
    const std::filesystem::path file = core_->folder / "temp.xlsx";
    std::filesystem::create_directory(file);
    Dialogs::SetNextAnswer(QMessageBox::Ok);
    Trigger("用EXCEL打开宝贝列表");
    QList<Dialogs::Shown> shown;
    QTRY_VERIFY((shown += Dialogs::TakeShown(), !shown.isEmpty()));
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].title, QString("提示"));
    QCOMPARE(shown[0].text, QString("宝贝列表无法写入表格文件 %1：该位置已有同名的文件夹")
                                .arg(QString::fromStdString(file.string())));
    // Nothing was written, so nothing may be handed to the desktop.
    QVERIFY(Dialogs::TakeOpenedAddresses().isEmpty());
  }

  void theActivityLogShowsItsNewestLine() {
    QListView* view = window_->findChild<QListView*>("编辑框2");
    QCOMPARE(view->parentWidget()->objectName(), QString("操作记录"));
    QCOMPARE(view->editTriggers(), QAbstractItemView::NoEditTriggers);
    for (int i = 1; i <= 200; ++i) {
      core_->session->log().AppendRecord("  第" + std::to_string(i) + "行\r\n");
    }
    // The log passes its lines on with a delay, so the row count is awaited before the position of
    // the scroll bar is judged.
    QTRY_COMPARE(page_->activity_log_model()->rowCount(), 200);
    QTRY_VERIFY(view->verticalScrollBar()->value() == view->verticalScrollBar()->maximum());
    // Without this the check above could hold trivially, with value and maximum both 0 in a view
    // that has nothing to scroll.
    QVERIFY(view->verticalScrollBar()->maximum() > 0);
    const QModelIndex newest = page_->activity_log_model()->index(199);
    // The CR LF that ended the appended record is not part of the row's text.
    QVERIFY(newest.data().toString().endsWith("  第200行"));
    QVERIFY(view->viewport()->rect().intersects(view->visualRect(newest)));
  }

  // Five writers add 10 000 rows while the window runs: every row reaches the view, the loop
  // keeps ticking meanwhile, and the view scrolls to the last row. (The loop's largest pause is
  // measured by bench/window_rows_bench, not here.)
  void tenThousandRowsWhileTheWindowRuns() {
    constexpr int kWriters = 5;
    constexpr int kRowsEach = 2000;
    int ticks = 0;
    QTimer ticker;
    // The timer fires only while the event loop runs, so its count shows how often the loop got
    // its turn during the writing.
    connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(5);
    QElapsedTimer running;
    running.start();
    std::vector<std::jthread> writers;
    for (int writer = 0; writer < kWriters; ++writer) {
      writers.emplace_back([this, writer] {
        for (int i = 0; i < kRowsEach; ++i) {
          // Ids do not overlap between writers: writer 3 at i = 5 gives 3 * 2000 + 5 = 6005, and
          // together the five cover 0 to 9999.
          const std::string id = std::to_string(writer * kRowsEach + i);
          core_->session->store().AppendRow({"宝贝" + id, "1.00", "http://a/" + id, id});
          // A pause after every 100 rows, 20 per writer, spreads the writing over many turns of
          // the loop.
          if (i % 100 == 99) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
      });
    }
    // The macro runs the event loop while it waits, and the notices from the writers need that
    // loop to reach the model.
    QTRY_COMPARE_WITH_TIMEOUT(page_->list_model()->rowCount(), kWriters * kRowsEach, 30000);
    // Destroying the jthreads joins them, so the store no longer changes in the checks that
    // follow.
    writers.clear();
    // A loop blocked throughout would tick once at the end (Qt folds missed timer events); one
    // tick per 100 ms on average leaves room for slow builds.
    QVERIFY2(ticks >= running.elapsed() / 100,
             qPrintable(QStringLiteral("%1 ticks in %2 ms").arg(ticks).arg(running.elapsed())));
    QCOMPARE(Find<QLabel>(window_, "透明标签4")->text(), QString("10000"));
    view_->scrollToBottom();
    QTRY_VERIFY(view_->viewport()->rect().intersects(
        view_->visualRect(view_->model()->index(kWriters * kRowsEach - 1, 0))));
    // Which writer came last differs from run to run, so the last row is compared with the store
    // and not with a fixed id.
    QCOMPARE(page_->list_model()->Entry(kWriters * kRowsEach - 1),
             core_->session->store().Row(kWriters * kRowsEach - 1));

    // Selecting all of them reaches the store, and its notices change nothing in the view.
    view_->selectAll();
    QCOMPARE(core_->session->store().SelectedRows().size(), std::size_t{kWriters * kRowsEach});
    // Selecting makes the store send notices of its own. Once they are processed, the view must
    // still have all 10000 rows selected.
    page_->list_model()->Flush();
    QCOMPARE(view_->selectionModel()->selectedRows().size(), kWriters * kRowsEach);
    QTest::mouseClick(Find<QPushButton>(window_, "按钮6"), Qt::LeftButton);
    QCOMPARE(Find<QLabel>(window_, "透明标签4")->text(), QString("0"));
  }

 private:
  // Goes through the store, as collected rows do in the test with five writers, and flushes so
  // that the model has the rows on return.
  void Add(const std::vector<ItemEntry>& rows) {
    core_->session->store().AppendRows(rows);
    page_->list_model()->Flush();
  }

  // visualRect() gives viewport coordinates, so the click goes to the viewport and not to the
  // view. The row has to be scrolled into sight for the click to reach it.
  void ClickRow(int row) {
    const QRect cell = view_->visualRect(view_->model()->index(row, 0));
    QTest::mouseClick(view_->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
  }

  // Runs the entry's action without opening the menu. A caption that is not found ends the whole
  // test program, so a misspelt name cannot pass as a command that did nothing.
  void Trigger(const char* entry) {
    for (QAction* action : page_->list_menu()->actions()) {
      if (action->text() == QString::fromUtf8(entry)) {
        action->trigger();
        return;
      }
    }
    qFatal("no menu entry %s", entry);
  }

  // Expects exactly one file dialog since the last look; a dialog left over from an earlier step
  // would raise the count, which is why other tests discard theirs.
  void ExpectFileDialog(const char* name, const char* filter, const char* suffix,
                        Dialogs::FileMode mode) {
    const QList<Dialogs::FileDialog> asked = Dialogs::TakeFileDialogs();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].name, QString(name));
    QCOMPARE(asked[0].filter, QString(filter));
    QCOMPARE(asked[0].default_suffix, QString(suffix));
    QCOMPARE(asked[0].save, mode == Dialogs::FileMode::kSave);
  }

  // Declared first and so destroyed last, after the window that was built over its session.
  std::unique_ptr<testing::TestSession> core_;
  std::unique_ptr<ThemedWindowSkin> skin_;  // outlives the window, whose sliders call into it
  std::unique_ptr<MainWindow> window_;
  // Both belong to the window and are only borrowed here; init() fetches them anew for each test.
  CollectionPage* page_ = nullptr;
  QTableView* view_ = nullptr;
};

}  // namespace
}  // namespace pelmora

QTEST_MAIN(pelmora::ListCommandsTest)
#include "list_commands_test.moc"

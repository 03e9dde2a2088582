#include "gui/main_window.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>
#include <memory>

#include "gui/dialogs/completion_window.h"
#include "gui/dialogs/dialogs.h"
#include "gui/dialogs/exit_dialog.h"
#include "gui/dialogs/failure_list_window.h"
#include "gui/pages/collection_page.h"
#include "gui/splash_window.h"
#include "gui_test_support.h"

namespace pelmora {
namespace {

using testing::ClickItem;
using testing::Find;
using testing::TypeText;

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { PELMORA_REQUIRE_CHINESE_FONT(); }

  void init() {
    Dialogs::Reset();
    core_ = std::make_unique<testing::TestSession>();
    window_ = std::make_unique<MainWindow>(core_->Open());
    window_->FinishLayout();
    window_->show();
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  }

  void cleanup() {
    window_.reset();
    core_.reset();
  }

  void navigationItemShowsItsPage_data() {
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("banner");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("address");
    QTest::addColumn<CollectionMode>("mode");
    // Items 1, 5 and 6 leave the label, the box and the mode as the shop item set them.
    QTest::newRow("开始页面") << 4 << 1 << 0 << ""
                              << "店铺地址："
                              << "请输入店铺地址" << CollectionMode::kShop;
    QTest::newRow("单个采集")
        << 4 << 2 << 1
        << "【单个模式】 就是指定采集一个点宝贝 输入该宝贝地址即可进行采集 可以添加多个"
        << "宝贝地址："
        << "请输入宝贝地址" << CollectionMode::kSingleItem;
    QTest::newRow("列表采集")
        << 4 << 3 << 1
        << "【列表模式】 就是仅仅采集某个店铺的一个分类 输入分类的网页地址即可进行采集"
        << "列表地址："
        << "请输入列表地址" << CollectionMode::kList;
    QTest::newRow("店铺采集")
        << 2 << 4 << 1
        << "【店铺模式】 就是采集整个店铺的所有宝贝 只需输入店铺的首页地址即可进行采集"
        << "店铺地址："
        << "请输入店铺地址" << CollectionMode::kShop;
    QTest::newRow("下载配置") << 4 << 5 << 2 << "可以对采集的一些信息进行设置"
                              << "店铺地址："
                              << "请输入店铺地址" << CollectionMode::kShop;
    QTest::newRow("使用帮助") << 4 << 6 << 3 << ""
                              << "店铺地址："
                              << "请输入店铺地址" << CollectionMode::kShop;
  }

  void navigationItemShowsItsPage() {
    QFETCH(int, before);
    QFETCH(int, item);
    ClickItem(window_->navigation_bar(), before);
    ClickItem(window_->navigation_bar(), item);
    QTEST(window_->pages()->currentIndex(), "page");
    QTEST(Find<QLabel>(window_, "透明标签14")->text(), "banner");
    QVERIFY(!Find<QLabel>(window_, "画板8")->pixmap().isNull());
    QTEST(Find<QLabel>(window_, "透明标签1")->text(), "label");
    QTEST(Find<QLineEdit>(window_, "编辑框1")->text(), "address");
    QTEST(core_->session->app_state().collection_mode(), "mode");
  }

  void atStartTheStartPageShowsAndNoModeIsChosen() {
    QCOMPARE(window_->pages()->currentIndex(), 0);
    QVERIFY(!window_->pages()->tabBar()->isVisible());
    QCOMPARE(Find<QLineEdit>(window_, "编辑框1")->text(), QString("请输入宝贝地址"));
    QCOMPARE(Find<QLabel>(window_, "透明标签1")->text(), QString("商品地址："));
    QCOMPARE(core_->session->app_state().collection_mode(), CollectionMode::kNone);
    QCOMPARE(window_->windowTitle(), QString("Pelmora V3.28"));
    QCOMPARE(window_->size(), QSize(703, 625));
    QCOMPARE(window_->pages()->height(), 466);
    QVERIFY(Find<QPlainTextEdit>(window_, "编辑框7")->isReadOnly());
    QVERIFY(Find<QPlainTextEdit>(window_, "编辑框7")->toPlainText().contains("3. "));
  }

  void theSameModeKeepsATypedAddressAnotherReplacesIt() {
    auto* box = Find<QLineEdit>(window_, "编辑框1");
    ClickItem(window_->navigation_bar(), 3);
    QTest::mouseClick(box, Qt::LeftButton);
    QCOMPARE(box->text(), QString());
    TypeText(box, "https://shop.example/category-7.htm?分类");
    ClickItem(window_->navigation_bar(), 1);
    ClickItem(window_->navigation_bar(), 3);
    QCOMPARE(box->text(), QString("https://shop.example/category-7.htm?分类"));
    QCOMPARE(window_->pages()->currentIndex(), 1);
    ClickItem(window_->navigation_bar(), 4);
    QCOMPARE(box->text(), QString("请输入店铺地址"));
  }

  void clickingTheCheckedItemDoesNothing() {
    ClickItem(window_->navigation_bar(), 2);
    // Were the click heard, the mode set behind the window's back would bring the placeholder.
    auto* box = Find<QLineEdit>(window_, "编辑框1");
    box->setText("https://item.example/item.htm?id=1");
    core_->session->app_state().SetCollectionMode(CollectionMode::kShop);
    ClickItem(window_->navigation_bar(), 2);
    QCOMPARE(box->text(), QString("https://item.example/item.htm?id=1"));
    QCOMPARE(core_->session->app_state().collection_mode(), CollectionMode::kShop);
  }

  void cancellingTheExitChangesNothing() {
    QSignalSpy exit_requested(window_.get(), &MainWindow::ExitRequested);
    ClickItem(window_->navigation_bar(), 3);
    TypeText(Find<QLineEdit>(window_, "编辑框1"), "abc");
    ClickItem(window_->navigation_bar(), 7);
    ExitDialog* dialog = OpenExitDialog();
    QCOMPARE(dialog->windowTitle(), QString("退出程序？"));
    QCOMPARE(dialog->size(), QSize(273, 163));
    QVERIFY(dialog->isModal());
    QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
    QVERIFY(dialog->findChild<QAbstractButton*>("图形按钮1") != nullptr);
    QCOMPARE(dialog->findChild<QLabel*>("标签1")->text(), QString("你是否确定退出程序！"));
    QTest::mouseClick(dialog->findChild<QPushButton*>("取 消"), Qt::LeftButton);
    QTRY_VERIFY(window_->exit_confirmation() == nullptr);
    QCOMPARE(exit_requested.count(), 0);
    QVERIFY(window_->isVisible());
    QCOMPARE(window_->pages()->currentIndex(), 1);
    QCOMPARE(Find<QLineEdit>(window_, "编辑框1")->text(), QString("请输入列表地址abc"));
    QCOMPARE(core_->session->app_state().collection_mode(), CollectionMode::kList);

    // "退出系统" is still the checked item: a second click is not heard.
    ClickItem(window_->navigation_bar(), 7);
    QTest::qWait(50);
    QVERIFY(window_->exit_confirmation() == nullptr);

    ClickItem(window_->navigation_bar(), 1);
    ClickItem(window_->navigation_bar(), 7);
    dialog = OpenExitDialog();
    QTest::mouseClick(dialog->findChild<QPushButton*>("确 定"), Qt::LeftButton);
    QCOMPARE(exit_requested.count(), 1);
  }

  void placeholderRules_data() {
    QTest::addColumn<int>("item");  // 0: no mode chosen
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("after_click");
    QTest::newRow("item placeholder, no mode") << 0 << "请输入宝贝地址"
                                               << "";
    QTest::newRow("list placeholder in item mode") << 2 << "请输入列表地址"
                                                   << "";
    QTest::newRow("shop placeholder in list mode") << 3 << "请输入店铺地址"
                                                   << "";
    QTest::newRow("a typed address stays") << 4 << "https://shop.example/"
                                           << "https://shop.example/";
    QTest::newRow("a placeholder with more text stays") << 2 << "请输入宝贝地址 "
                                                        << "请输入宝贝地址 ";
  }

  void placeholderRules() {
    QFETCH(int, item);
    QFETCH(QString, text);
    if (item != 0) ClickItem(window_->navigation_bar(), item);
    auto* box = Find<QLineEdit>(window_, "编辑框1");
    box->setText(text);
    QTest::mouseClick(box, Qt::LeftButton);
    QTEST(box->text(), "after_click");
  }

  void leavingTheEmptyBoxPutsBackTheModesPlaceholder_data() {
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("after_leaving");
    QTest::newRow("no mode") << 0 << "";
    QTest::newRow("单品") << 2 << "请输入宝贝地址";
    QTest::newRow("列表") << 3 << "请输入列表地址";
    QTest::newRow("店铺") << 4 << "请输入店铺地址";
  }

  void leavingTheEmptyBoxPutsBackTheModesPlaceholder() {
    QFETCH(int, item);
    if (item != 0) {
      ClickItem(window_->navigation_bar(), item);
    } else {
      window_->pages()->setCurrentIndex(1);  // the page, without choosing a mode
    }
    auto* box = Find<QLineEdit>(window_, "编辑框1");
    QTest::mouseClick(box, Qt::LeftButton);
    box->clear();
    QTRY_VERIFY(box->hasFocus());
    QTest::mouseClick(Find<QLineEdit>(window_, "编辑框3"), Qt::LeftButton);
    QTRY_VERIFY(!box->hasFocus());
    QTEST(box->text(), "after_leaving");
  }

  // The box's own context menu takes the focus while it is open: that is no leaving the box,
  // so what is pasted from it is all the box holds.
  void pastingFromTheBoxsOwnMenuBringsNoPlaceholder() {
    ClickItem(window_->navigation_bar(), 4);
    auto* box = Find<QLineEdit>(window_, "编辑框1");
    QTest::mouseClick(box, Qt::LeftButton);
    QCOMPARE(box->text(), QString());
    QTRY_VERIFY(box->hasFocus());
    QApplication::clipboard()->setText("http://shop.example/");
    QMenu* menu = OpenContextMenu(box);
    QVERIFY(menu != nullptr);
    QCOMPARE(box->text(), QString());
    QAction* paste = nullptr;
    // Qt's own entry, known by its key in the caption ("&Paste\tCtrl+V").
    const QString paste_key = QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    for (QAction* action : menu->actions()) {
      if (action->text().endsWith(u'\t' + paste_key)) paste = action;
    }
    QVERIFY(paste != nullptr);
    paste->trigger();
    menu->close();
    QTRY_VERIFY(box->hasFocus());
    QCOMPARE(box->text(), QString("http://shop.example/"));

    // Leaving the emptied box for another control still brings the placeholder back.
    box->clear();
    menu = OpenContextMenu(box);
    QVERIFY(menu != nullptr);
    menu->close();
    QTRY_VERIFY(box->hasFocus());
    QTest::mouseClick(Find<QLineEdit>(window_, "编辑框3"), Qt::LeftButton);
    QTRY_VERIFY(!box->hasFocus());
    QCOMPARE(box->text(), QString("请输入店铺地址"));
  }

  void enterInTheAddressBoxPressesAddToList_data() {
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("presses");
    QTest::newRow("the button is on") << true << 1;
    QTest::newRow("the button is off (a job runs)") << false << 0;
  }

  void enterInTheAddressBoxPressesAddToList() {
    QFETCH(bool, enabled);
    ClickItem(window_->navigation_bar(), 2);
    auto* box = Find<QLineEdit>(window_, "编辑框1");
    auto* add = Find<QPushButton>(window_, "添加到列表");
    add->setEnabled(enabled);
    QSignalSpy pressed(add, &QPushButton::clicked);
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClicks(box, "x");
    QTest::keyClick(box, Qt::Key_Return);
    QTEST(int(pressed.count()), "presses");
    QTest::keyClick(box, Qt::Key_Enter);  // the keypad's
    QCOMPARE(int(pressed.count()), enabled ? 2 : 0);
  }

  void aClickInTheGapBetweenItemsIsIgnored() {
    NavigationBar* bar = window_->navigation_bar();
    ClickItem(bar, 2);
    // Items are 65 wide with 5 pixels between them: item 3 starts at 2 * 65 + 3 * 5 = 145.
    const QPoint gap(143, 30);
    QTest::mouseMove(bar, gap);
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, gap);
    QCOMPARE(bar->checked_item(), 2);
    QCOMPARE(window_->pages()->currentIndex(), 1);
    QCOMPARE(Find<QLabel>(window_, "透明标签1")->text(), QString("宝贝地址："));
  }

  void theSeparatorIsDrawnAfterItemFive() {
    const QImage bar = window_->navigation_bar()->grab().toImage();
    const QColor background(0x18, 0x47, 0xB3);
    for (const int y : {10, 30, 57}) {
      const QColor line = bar.pixelColor(352, y);
      QVERIFY2(line.blue() < background.blue() - 20, qPrintable(QString::number(y)));
      QCOMPARE(bar.pixelColor(351, y), background);
      QCOMPARE(bar.pixelColor(353, y), background);
    }
    QCOMPARE(bar.pixelColor(352, 2), background);  // it starts at y = 4
    // No other gap has one.
    QCOMPARE(bar.pixelColor(5 * 65 + 5 * 5 + 2 - 65 - 5, 30), background);
  }

  void closingWithoutATrayMinimises() {
    // The offscreen desktop has no tray: hiding would leave no way back.
    window_->InstallTrayIcon();
    window_->close();
    QTRY_VERIFY(window_->isMinimized());
    QVERIFY(window_->isVisible());
  }

  // Assistive technology meets each window of the program as a window, and the parts of a
  // window as no window.
  void theProgramsWindowsAreWindowsToAssistiveTechnology() {
    SplashWindow splash;
    CompletionWindow done(window_.get());
    FailureListWindow failures(&done);
    for (QWidget* window :
         std::initializer_list<QWidget*>{window_.get(), &splash, &done, &failures}) {
      QAccessibleInterface* seen = QAccessible::queryAccessibleInterface(window);
      QVERIFY(seen != nullptr);
      QVERIFY2(seen->role() == QAccessible::Window, qPrintable(window->objectName()));
      QVERIFY2(seen->childCount() > 0, qPrintable(window->objectName()));
    }
    QAccessibleInterface* page = QAccessible::queryAccessibleInterface(window_->collection_page());
    QVERIFY(page != nullptr);
    QVERIFY(page->role() != QAccessible::Window);
  }

  void everyControlIsNamed() {
    const auto widgets = window_->findChildren<QWidget*>();
    int controls = 0;
    for (QWidget* widget : widgets) {
      const bool control =
          qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget) ||
          qobject_cast<QComboBox*>(widget) || qobject_cast<QTextEdit*>(widget) ||
          qobject_cast<QPlainTextEdit*>(widget) || qobject_cast<QProgressBar*>(widget) ||
          qobject_cast<QAbstractItemView*>(widget);
      // Qt's own parts of a composite control (the combo's line edit, the tab bar's arrows, the
      // tool bar's extension button, the table's corner button).
      const QWidget* parent = widget->parentWidget();
      if (!control || qobject_cast<const QComboBox*>(parent) ||
          qobject_cast<const QTabBar*>(parent) || qobject_cast<const QToolBar*>(parent) ||
          qobject_cast<const QAbstractItemView*>(parent)) {
        continue;
      }
      ++controls;
      QVERIFY2(!widget->objectName().isEmpty(), widget->metaObject()->className());
      QVERIFY2(!widget->accessibleName().isEmpty(), qPrintable(widget->objectName()));
    }
    QVERIFY2(controls >= 35, qPrintable(QString::number(controls)));
  }

 private:
  // The context menu of `box`, opened as a right click opens it.
  static QMenu* OpenContextMenu(QLineEdit* box) {
    const QPoint at(10, 10);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, box->mapToGlobal(at));
    QApplication::sendEvent(box, &event);
    QMenu* menu = nullptr;
    static_cast<void>(QTest::qWaitFor([&menu] {
      menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      return menu != nullptr && menu->isVisible();
    }));
    return menu;
  }

  ExitDialog* OpenExitDialog() {
    if (!QTest::qWaitFor([this] {
          return window_->exit_confirmation() != nullptr &&
                 window_->exit_confirmation()->isVisible();
        })) {
      qFatal("the exit confirmation did not open");
    }
    return window_->exit_confirmation();
  }

  std::unique_ptr<testing::TestSession> core_;
  std::unique_ptr<MainWindow> window_;
};

}  // namespace
}  // namespace pelmora

QTEST_MAIN(pelmora::MainWindowTest)
#include "main_window_test.moc"

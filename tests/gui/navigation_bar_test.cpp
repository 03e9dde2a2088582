#include "gui/widgets/navigation_bar.h"

#include <QAccessible>
#include <QBuffer>
#include <QFontDatabase>
#include <QHelpEvent>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QWidget>
#include <memory>

using pelmora::NavigationBar;
using pelmora::NavigationBarStyle;

namespace {

constexpr int kW = 65;
constexpr int kH = 58;

QByteArray Png(QColor colour, int side = 16) {
  QImage image(side, side, QImage::Format_ARGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

int Left(int n) { return (n - 1) * kW + 5 * n; }
QPoint Centre(int n, int y = 20) { return QPoint(Left(n) + kW / 2, y); }

bool Near(QColor a, QColor b, int tolerance = 1) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

bool IsRed(QColor c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; }

// Records the region of every paint event the bar receives.
class PaintRecorder : public QObject {
 public:
  QRegion painted;
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      painted += static_cast<QPaintEvent*>(event)->region();
      ++paints;
    }
    return false;
  }
};

const QStringList kCaptions = {"开始页面", "单个采集", "列表采集", "店铺采集",
                               "下载配置", "使用帮助", "退出系统"};

}  // namespace

class NavigationBarTest : public QObject {
  Q_OBJECT

 private:
  // The main window's bar: seven items, a separator after the fifth, on a 736x64 strip of a
  // taller window so the mouse can leave it.
  void MakeBar(const NavigationBarStyle& style = {}) {
    host_ = std::make_unique<QWidget>();
    host_->resize(736, 120);
    bar_ = new NavigationBar(style, host_.get());
    bar_->setGeometry(0, 0, 736, 64);
    for (int n = 0; n < kCaptions.size(); ++n) {
      bar_->AddItem(Png(QColor::fromHsv(n * 50, 200, 200)), kCaptions[n]);
    }
    bar_->AddSeparator(5);
    calls_.clear();
    bar_->SetClickCallback([this](int n) { calls_.push_back(n); });
    host_->show();
    QVERIFY(QTest::qWaitForWindowExposed(host_.get()));
  }

  QImage Grab() { return bar_->grab().toImage(); }

  // Moves the mouse off every item and redraws the whole bar, as the window does on activation.
  QImage GrabAfterRepaint() {
    QTest::mouseMove(host_.get(), QPoint(10, 100));
    bar_->Repaint();
    return Grab();
  }

  std::unique_ptr<QWidget> host_;
  NavigationBar* bar_ = nullptr;
  QList<int> calls_;

 private slots:
  void init() { MakeBar(); }
  void cleanup() { host_.reset(); }

  void startsWithFirstItemChecked() {
    QCOMPARE(bar_->item_count(), 7);
    QCOMPARE(bar_->checked_item(), 1);
    QVERIFY(bar_->IsItemChecked(1));
    QVERIFY(!bar_->IsItemChecked(2));
    QCOMPARE(bar_->hovered_item(), 0);
  }

  void itemGeometry() {
    QCOMPARE(bar_->ItemRect(1), QRect(5, 0, 65, 58));
    QCOMPARE(bar_->ItemRect(6), QRect(355, 0, 65, 58));
    QCOMPARE(bar_->ItemRect(7), QRect(425, 0, 65, 58));
    QCOMPARE(bar_->ItemRect(8), QRect());
  }

  void hitTest_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("item");
    QTest::newRow("left margin") << 2.0 << 0;
    QTest::newRow("left edge is outside") << 5.0 << 0;
    QTest::newRow("just inside the left edge") << 5.001 << 1;
    QTest::newRow("right edge is inside") << 70.0 << 1;
    QTest::newRow("right edge within tolerance") << 70.00000005 << 1;
    QTest::newRow("just past the right edge") << 70.001 << 0;
    QTest::newRow("gap") << 72.0 << 0;
    QTest::newRow("item 2") << 140.0 << 2;
    QTest::newRow("last item") << 490.0 << 7;
    QTest::newRow("beyond the last item") << 600.0 << 0;
  }
  void hitTest() {
    QFETCH(double, x);
    QFETCH(int, item);
    QCOMPARE(bar_->ItemAt(x), item);
  }

  void click_data() {
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QList<int>>("notified");
    QTest::addColumn<int>("checked");
    QTest::newRow("the checked item") << Centre(1) << QList<int>{} << 1;
    QTest::newRow("another item") << Centre(3) << QList<int>{3} << 3;
    QTest::newRow("another item, low in the strip") << Centre(4, 62) << QList<int>{4} << 4;
    QTest::newRow("gap between items") << QPoint(72, 20) << QList<int>{} << 1;
    QTest::newRow("left edge of an item") << QPoint(75, 20) << QList<int>{} << 1;
    QTest::newRow("right edge of an item") << QPoint(140, 20) << QList<int>{2} << 2;
    QTest::newRow("past the last item") << QPoint(600, 20) << QList<int>{} << 1;
  }
  void click() {
    QFETCH(QPoint, at);
    QFETCH(QList<int>, notified);
    QFETCH(int, checked);
    QSignalSpy spy(bar_, &NavigationBar::ItemClicked);
    QTest::mouseMove(bar_, at);
    QTest::mouseClick(bar_, Qt::LeftButton, {}, at);
    QCOMPARE(calls_, notified);
    QCOMPARE(spy.count(), notified.size());
    if (!notified.isEmpty()) QCOMPARE(spy.front().front().toInt(), notified.front());
    QCOMPARE(bar_->checked_item(), checked);
    for (int n = 1; n <= 7; ++n) QCOMPARE(bar_->IsItemChecked(n), n == checked);
  }

  void checkedItemIsNotNotifiedAgainUntilAnotherIsClicked() {
    QTest::mouseClick(bar_, Qt::LeftButton, {}, Centre(7));
    QTest::mouseClick(bar_, Qt::LeftButton, {}, Centre(7));
    QCOMPARE(calls_, QList<int>{7});
    QTest::mouseClick(bar_, Qt::LeftButton, {}, Centre(2));
    QTest::mouseClick(bar_, Qt::LeftButton, {}, Centre(7));
    QCOMPARE(calls_, (QList<int>{7, 2, 7}));
  }

  void releaseOffTheBarIsNoClick() {
    QTest::mousePress(bar_, Qt::LeftButton, {}, Centre(3));
    QTest::mouseRelease(bar_, Qt::LeftButton, {}, Centre(3, 100));
    QVERIFY(calls_.isEmpty());
    QCOMPARE(bar_->checked_item(), 1);
  }

  void checkItemActsAsAClick() {
    QSignalSpy spy(bar_, &NavigationBar::ItemClicked);
    bar_->CheckItem(1);
    bar_->CheckItem(9);
    bar_->CheckItem(0);
    QVERIFY(calls_.isEmpty());
    bar_->CheckItem(5);
    QCOMPARE(calls_, QList<int>{5});
    QCOMPARE(spy.count(), 1);
    QCOMPARE(bar_->checked_item(), 5);
  }

  void hoverFollowsXOnly() {
    QTest::mouseMove(bar_, Centre(3, 5));
    QCOMPARE(bar_->hovered_item(), 3);
    QTest::mouseMove(bar_, Centre(3, 50));
    QCOMPARE(bar_->hovered_item(), 3);
    QTest::mouseMove(bar_, Centre(3, 62));
    QCOMPARE(bar_->hovered_item(), 3);
    QTest::mouseMove(bar_, QPoint(72, 30));
    QCOMPARE(bar_->hovered_item(), 0);
    QTest::mouseMove(bar_, Centre(7));
    QCOMPARE(bar_->hovered_item(), 7);
    QTest::mouseMove(bar_, QPoint(600, 30));
    QCOMPARE(bar_->hovered_item(), 0);
  }

  void leavingTheBarClearsHover() {
    QTest::mouseMove(bar_, Centre(4));
    QCOMPARE(bar_->hovered_item(), 4);
    const QImage hovered = Grab();
    QTest::mouseMove(host_.get(), QPoint(Centre(4).x(), 100));
    QCOMPARE(bar_->hovered_item(), 0);
    const QRect item = bar_->ItemRect(4);
    QVERIFY(Grab().copy(item) != hovered.copy(item));
  }

  void hoverRedrawsOnlyTheTwoItems() {
    PaintRecorder recorder;
    bar_->installEventFilter(&recorder);
    QTest::mouseMove(bar_, Centre(2));
    QTRY_VERIFY(recorder.paints > 0);
    QTest::qWait(20);
    QCOMPARE(recorder.painted, QRegion(bar_->ItemRect(2)));
    recorder.painted = QRegion();
    recorder.paints = 0;
    QTest::mouseMove(bar_, Centre(6, 40));
    QTRY_VERIFY(recorder.paints > 0);
    QTest::qWait(20);
    QCOMPARE(recorder.painted, QRegion(bar_->ItemRect(2)) + bar_->ItemRect(6));
  }

  void partialRedrawsMatchAFullOne() {
    QTest::mouseClick(bar_, Qt::LeftButton, {}, Centre(3));
    QTest::mouseMove(bar_, Centre(5));
    QTest::mouseMove(bar_, Centre(6));
    QTest::mouseMove(host_.get(), QPoint(10, 100));
    const QImage partial = Grab();
    bar_->Repaint();
    QCOMPARE(Grab(), partial);
  }

  void separatorAfterItemFive() {
    const QImage image = Grab();
    const QColor background(0x18, 0x47, 0xB3);
    const QColor line(16, 49, 123);  // black at alpha 80 over the background
    for (int y = 4; y < kH; ++y) {
      QVERIFY2(Near(image.pixelColor(352, y), line), qPrintable(QString::number(y)));
      QCOMPARE(image.pixelColor(351, y), background);
      QCOMPARE(image.pixelColor(353, y), background);
    }
    QCOMPARE(image.pixelColor(352, 3), background);
    for (int n : {1, 2, 3, 4, 6}) {
      const int x = n * kW + 5 * n + 2;
      QCOMPARE(image.pixelColor(x, 30), background);
    }
  }

  void looksDiffer() {
    const QImage normal = GrabAfterRepaint();
    const QRect item = bar_->ItemRect(4);
    const QPoint plain(item.left() + 5, 10);  // inside the top highlight, clear of the icon
    QCOMPARE(normal.pixelColor(plain), QColor(0x18, 0x47, 0xB3));

    QTest::mouseMove(bar_, Centre(4));
    const QImage hovered = Grab();
    QTest::mousePress(bar_, Qt::LeftButton, {}, Centre(4));
    const QImage pressed = Grab();
    QTest::mouseRelease(bar_, Qt::LeftButton, {}, Centre(4));
    const QImage checked = GrabAfterRepaint();

    const QImage looks[] = {normal.copy(item), hovered.copy(item), pressed.copy(item),
                            checked.copy(item)};
    for (int a = 0; a < 4; ++a) {
      for (int b = a + 1; b < 4; ++b)
        QVERIFY2(looks[a] != looks[b], qPrintable(QString("%1 %2").arg(a).arg(b)));
    }
    // The checked look lightens the top of the item; the first item lost it.
    QVERIFY(checked.pixelColor(plain).red() > 0x18 + 20);
    const QRect first = bar_->ItemRect(1);
    QVERIFY(normal.copy(first) != checked.copy(first));
    QCOMPARE(checked.pixelColor(first.left() + 5, 10), QColor(0x18, 0x47, 0xB3));
  }

  void captionsRenderInAChineseFont() {
    const QString family = NavigationBar::CaptionFontFamily();
    QVERIFY2(family == "宋体" || family == "SimSun" ||
                 QFontDatabase::families(QFontDatabase::SimplifiedChinese).contains(family),
             "no Simplified Chinese font family is installed");
    const QImage image = Grab();
    const QRect item = bar_->ItemRect(2);
    int white = 0;
    for (int y = 41; y < kH; ++y) {
      for (int x = item.left(); x <= item.right(); ++x) {
        const QColor c = image.pixelColor(x, y);
        if (c.red() > 200 && c.green() > 200 && c.blue() > 200) ++white;
      }
    }
    QVERIFY2(white > 20, qPrintable(QString::number(white)));
  }

  void iconLayout_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("beside");
    QTest::addColumn<QList<QPoint>>("red");
    QTest::addColumn<QList<QPoint>>("clear");
    // Offsets inside the item. Above: side 36 at (14.5, 2.9). Beside: side 19.5 at (3, 19.25).
    // Alone: side 40.6 centred.
    QTest::newRow("caption below") << "单个" << false << QList<QPoint>{{15, 3}, {49, 37}, {32, 20}}
                                   << QList<QPoint>{{13, 20}, {52, 20}, {32, 1}, {32, 41}};
    QTest::newRow("caption beside") << "单个" << true << QList<QPoint>{{4, 20}, {21, 37}, {12, 29}}
                                    << QList<QPoint>{{2, 29}, {12, 17}, {12, 40}, {32, 10}};
    QTest::newRow("no caption") << "" << false << QList<QPoint>{{13, 9}, {51, 48}, {32, 29}}
                                << QList<QPoint>{{11, 29}, {54, 29}, {32, 7}, {32, 51}};
  }
  void iconLayout() {
    QFETCH(QString, caption);
    QFETCH(bool, beside);
    QFETCH(QList<QPoint>, red);
    QFETCH(QList<QPoint>, clear);
    NavigationBarStyle style;
    style.radio_mode = false;
    NavigationBar bar(style);
    bar.resize(200, 64);
    bar.AddItem(Png(Qt::red), caption,
                beside ? NavigationBar::CaptionPlace::kBesidePicture
                       : NavigationBar::CaptionPlace::kBelowPicture);
    const QImage image = bar.grab().toImage();
    const QPoint origin = bar.ItemRect(1).topLeft();
    for (const QPoint& p : red)
      QVERIFY2(IsRed(image.pixelColor(origin + p)),
               qPrintable(QString("%1,%2").arg(p.x()).arg(p.y())));
    for (const QPoint& p : clear)
      QVERIFY2(!IsRed(image.pixelColor(origin + p)),
               qPrintable(QString("%1,%2").arg(p.x()).arg(p.y())));
  }

  void undecodablePictureStillShowsTheCaption() {
    NavigationBarStyle style;
    style.radio_mode = false;
    NavigationBar bar(style);
    bar.resize(100, 64);
    bar.AddItem("not a picture", "开始页面");
    const QImage image = bar.grab().toImage();
    const QRect item = bar.ItemRect(1);
    for (int y = 3; y < 38; y += 5) {
      QCOMPARE(image.pixelColor(item.center().x(), y), QColor(0x18, 0x47, 0xB3));
    }
    int white = 0;
    for (int y = 41; y < kH; ++y) {
      for (int x = item.left(); x <= item.right(); ++x) {
        if (image.pixelColor(x, y).lightness() > 200) ++white;
      }
    }
    QVERIFY(white > 20);
  }

  void backgroundPicture() {
    NavigationBarStyle style;
    style.background_picture = Png(Qt::green, 4);
    NavigationBar bar(style);
    bar.resize(200, 64);
    const QImage image = bar.grab().toImage();
    QCOMPARE(image.pixelColor(2, 2), QColor(Qt::green));
    QCOMPARE(image.pixelColor(199, 63), QColor(Qt::green));
  }

  void toggleModeWithoutRadio() {
    NavigationBarStyle style;
    style.radio_mode = false;
    host_.reset();
    MakeBar(style);
    QCOMPARE(bar_->checked_item(), 0);
    QVERIFY(!bar_->IsItemChecked(1));
    NavigationBar& bar = *bar_;
    const int toggling =
        bar.AddItem(Png(Qt::blue), "切换", NavigationBar::CaptionPlace::kBelowPicture, {},
                    NavigationBar::ItemKind::kToggle);
    QCOMPARE(toggling, 8);
    QTest::mouseClick(bar_, Qt::LeftButton, {}, Centre(8));
    QVERIFY(bar.IsItemChecked(8));
    QTest::mouseClick(bar_, Qt::LeftButton, {}, Centre(8));
    QVERIFY(!bar.IsItemChecked(8));
    QTest::mouseClick(bar_, Qt::LeftButton, {}, Centre(2));
    QTest::mouseClick(bar_, Qt::LeftButton, {}, Centre(2));
    QVERIFY(!bar.IsItemChecked(2));
    QCOMPARE(calls_, (QList<int>{8, 8, 2, 2}));
  }

  void tooltips() {
    const int n = bar_->AddItem(Png(Qt::blue), "设置", NavigationBar::CaptionPlace::kBelowPicture,
                                "打开设置");
    const QPoint inside = Centre(n);
    QHelpEvent with_tip(QEvent::ToolTip, inside, bar_->mapToGlobal(inside));
    QApplication::sendEvent(bar_, &with_tip);
    QTRY_COMPARE(QToolTip::text(), QString("打开设置"));
    QHelpEvent without_tip(QEvent::ToolTip, Centre(2), bar_->mapToGlobal(Centre(2)));
    QApplication::sendEvent(bar_, &without_tip);
    QVERIFY(!without_tip.isAccepted());
  }

  void accessibleItems() {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(bar_);
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Name), QString("导航栏"));
    QCOMPARE(iface->childCount(), 7);
    for (int i = 0; i < 7; ++i) {
      QAccessibleInterface* item = iface->child(i);
      QVERIFY(item);
      QCOMPARE(item->role(), QAccessible::PushButton);
      QCOMPARE(item->text(QAccessible::Name), kCaptions[i]);
      QVERIFY(item->state().checkable);
      QCOMPARE(bool(item->state().checked), i == 0);
      QCOMPARE(iface->indexOfChild(item), i);
      QCOMPARE(item->parent(), iface);
    }
    QCOMPARE(iface->child(0)->text(QAccessible::Name), QString("开始页面"));
    QCOMPARE(iface->child(6)->text(QAccessible::Name), QString("退出系统"));
    const QPoint six = bar_->mapToGlobal(Centre(6));
    QCOMPARE(iface->childAt(six.x(), six.y()), iface->child(5));
    QCOMPARE(iface->child(5)->rect(), QRect(bar_->mapToGlobal(QPoint(355, 0)), QSize(65, 58)));

    QSignalSpy spy(bar_, &NavigationBar::ItemClicked);
    QAccessibleActionInterface* action = iface->child(2)->actionInterface();
    QVERIFY(action);
    QVERIFY(action->actionNames().contains(QAccessibleActionInterface::pressAction()));
    action->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.front().front().toInt(), 3);
    QVERIFY(iface->child(2)->state().checked);
    QVERIFY(!iface->child(0)->state().checked);
  }
};

QTEST_MAIN(NavigationBarTest)
#include "navigation_bar_test.moc"

#include "gui/skin/skin.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>
#include <memory>
#include <tuple>
#include <vector>

#include "gui/skin/skin_colour_sliders.h"
#include "gui/skin/themed_window_skin.h"
#include "gui/widgets/navigation_bar.h"
#include "skin/pe_builder.h"
#include "skin/recording_skin_platform.h"
#include "skin/system_skin_platform.h"

using pelmora::BuiltInTheme;
using pelmora::ShiftHsv;
using pelmora::Skin;
using pelmora::SkinColourComponent;
using pelmora::SkinColourSliders;
using pelmora::SystemSkinPlatform;
using pelmora::ThemedWindowSkin;
namespace builder = pelmora::testing;

namespace {

const QColor kNavigationBlue(0x18, 0x47, 0xB3);

std::unique_ptr<Skin> BuiltInSkin() {
  return std::make_unique<Skin>("", std::make_unique<SystemSkinPlatform>());
}

// The main window's start: attach with 0, 0, 0, then the start adjustment.
void Start(Skin& skin) {
  skin.SkinH_AttachRes("", "", 0, 0, 0);
  skin.SkinH_AdjustHSV(180, -14, 10);
  QApplication::processEvents();  // widgets hear of the application's palette by posted events
}

bool Near(QColor a, QColor b, int tolerance = 2) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

QImage Grab(QWidget& widget) {
  QApplication::processEvents();
  return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Paints itself from its palette, as the navigation strip's host does.
class Strip : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.fillRect(QRect(4, 4, 20, 20), palette().color(QPalette::Highlight));
  }
};

// A library image that exports the kit's functions at known places.
std::string KitImage(const std::vector<std::string>& names) {
  constexpr std::uint32_t kExports = 0x2000;
  std::vector<std::uint32_t> functions;
  std::vector<builder::ExportedName> exported;
  for (std::size_t i = 0; i < names.size(); ++i) {
    functions.push_back(0x1000 + 0x10 * static_cast<std::uint32_t>(i));
    exported.push_back({names[i], static_cast<std::uint16_t>(i)});
  }
  const std::string exports = builder::BuildExportTable(kExports, functions, exported);
  builder::PeBuilder pe;
  pe.sections = {
      builder::PeSection{".text", 0x1000, 0x100, std::string(0x100, '\xC3'),
                         builder::kExecute | builder::kRead},
      builder::PeSection{".edata", kExports, 0x200, exports,
                         builder::kInitialized | builder::kRead},
  };
  pe.directories[builder::kExportDirectory] = {kExports,
                                               static_cast<std::uint32_t>(exports.size())};
  return pe.Build();
}

}  // namespace

class SkinTest : public QObject {
  Q_OBJECT

 private slots:
  void AttachingGivesTheApplicationThePaletteInTheNavigationBarsBlue() {
    QWidget window;
    const QColor window_before = window.palette().color(QPalette::Window);
    auto skin = BuiltInSkin();
    QVERIFY(!skin->has_kit());
    Start(*skin);
    QCOMPARE(window.palette().color(QPalette::Highlight), kNavigationBlue);
    QCOMPARE(window.palette().color(QPalette::Window), QColor(0xE9, 0xEE, 0xF8));
    QVERIFY(window.palette().color(QPalette::Window) != window_before);
    QCOMPARE(qApp->palette().color(QPalette::Highlight), kNavigationBlue);

    // Leaving the skin gives the application its own look back.
    skin.reset();
    QApplication::processEvents();
    QCOMPARE(window.palette().color(QPalette::Window), window_before);
    QVERIFY(qApp->styleSheet().isEmpty());
  }

  void TheStyleSheetDrawsControlsMadeBeforeAndAfterAttaching() {
    QWidget window;
    auto* before = new QPushButton("开始", &window);
    before->setGeometry(10, 10, 80, 26);
    window.resize(200, 100);
    window.show();
    auto skin = BuiltInSkin();
    Start(*skin);
    auto* after = new QPushButton("停止", &window);
    after->setGeometry(100, 10, 80, 26);
    after->show();
    QVERIFY(qApp->styleSheet().contains("#8ca2d4"));  // the border colour, filled in
    QVERIFY(!qApp->styleSheet().contains("@border"));
    for (QPushButton* button : {before, after}) {
      QCOMPARE(button->property("skinned").toBool(), true);
      // The themed button's 1-pixel border, halfway down its left edge.
      const QImage image = Grab(*button);
      QVERIFY2(Near(image.pixelColor(0, image.height() / 2), QColor(0x8C, 0xA2, 0xD4)),
               qPrintable(image.pixelColor(0, image.height() / 2).name()));
    }
  }

  void ADetachedStripKeepsItsOwnDrawing() {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* strip = new Strip(&window);
    strip->setFixedSize(120, 40);
    auto* strip_button = new QPushButton("采集", strip);
    strip_button->setGeometry(40, 6, 70, 26);
    auto* label = new QLabel("复制完成！", &window);
    layout->addWidget(strip);
    layout->addWidget(label);
    window.show();
    const QImage strip_before = Grab(*strip);
    const QColor label_text_before = label->palette().color(QPalette::WindowText);

    auto skin = BuiltInSkin();
    skin->SkinH_AttachRes("", "", 0, 0, 0);
    skin->SkinH_AdjustHSV(180, -14, 10);
    QVERIFY(Grab(*strip) != strip_before);  // the theme does reach it until detached
    skin->SkinH_DetachEx(strip);
    QCOMPARE(Grab(*strip), strip_before);
    QCOMPARE(strip_button->property("skinned").toBool(), false);

    // It stays out through later adjustments and for children made later, while the rest follows.
    skin->SkinH_AdjustHSV(40, 30, -20);
    auto* late = new QPushButton("x", strip);
    late->setGeometry(0, 0, 1, 1);
    late->hide();
    QApplication::processEvents();
    late->ensurePolished();
    QCOMPARE(late->property("skinned").toBool(), false);
    QCOMPARE(Grab(*strip), strip_before);
    QVERIFY(label->palette().color(QPalette::WindowText) != label_text_before);
    QCOMPARE(label->palette().color(QPalette::WindowText),
             skin->built_in_theme().Colour("window_text"));
  }

  void TheNavigationBarOnItsDetachedStripKeepsItsOwnDrawing() {
    QWidget window;
    auto* strip = new QWidget(&window);
    strip->setObjectName("透明标签3");
    strip->setGeometry(0, 0, 736, 64);
    auto* bar = new pelmora::NavigationBar(pelmora::NavigationBarStyle{}, strip);
    bar->setGeometry(strip->rect());
    bar->AddItem({}, "开始页面");
    bar->AddItem({}, "单个采集");
    window.resize(760, 120);
    window.show();
    const QImage before = Grab(*strip);

    auto skin = BuiltInSkin();
    Start(*skin);
    skin->SkinH_DetachEx(strip);
    skin->SkinH_AdjustHSV(90, 0, 0);
    bar->Repaint();
    QCOMPARE(Grab(*strip), before);
  }

  void AdjustingShiftsEveryColourFromTheStartLook() {
    auto skin = BuiltInSkin();
    Start(*skin);
    int h = 0, s = 0, v = 0;
    kNavigationBlue.getHsv(&h, &s, &v);

    skin->SkinH_AdjustHSV(180 + 60, -14, 10);
    QCOMPARE(qApp->palette().color(QPalette::Highlight).hsvHue(), (h + 60) % 360);
    QVERIFY(qApp->styleSheet().contains(skin->built_in_theme().Colour("accent").name()));
    QVERIFY(!qApp->styleSheet().contains(kNavigationBlue.name()));

    skin->SkinH_AdjustHSV(180, -14 - 50, 10);
    QVERIFY(qApp->palette().color(QPalette::Highlight).hsvSaturation() < s);
    skin->SkinH_AdjustHSV(180, -14, 10 + 50);
    QVERIFY(qApp->palette().color(QPalette::Highlight).value() > v);

    // Attaching alone, at 0, 0, 0, is the start look turned half round the colour circle.
    skin->SkinH_AdjustHSV(0, 0, 0);
    QCOMPARE(qApp->palette().color(QPalette::Highlight).hsvHue(), (h + 180) % 360);
  }

  void ShiftsOneColour_data() {
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<int>("hue");
    QTest::addColumn<int>("saturation");
    QTest::addColumn<int>("brightness");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("none") << kNavigationBlue << 0 << 0 << 0 << kNavigationBlue;
    QTest::newRow("a full turn") << kNavigationBlue << 360 << 0 << 0 << kNavigationBlue;
    QTest::newRow("red to green") << QColor(255, 0, 0) << 120 << 0 << 0 << QColor(0, 255, 0);
    QTest::newRow("red back to blue") << QColor(255, 0, 0) << -120 << 0 << 0 << QColor(0, 0, 255);
    QTest::newRow("grey has no hue")
        << QColor(128, 128, 128) << 90 << 0 << 0 << QColor(128, 128, 128);
    QTest::newRow("no saturation") << QColor(255, 0, 0) << 0 << -100 << 0 << QColor(255, 255, 255);
    QTest::newRow("no brightness") << kNavigationBlue << 0 << 0 << -100 << QColor(0, 0, 0);
    QTest::newRow("beyond full") << QColor(128, 128, 128) << 0 << 0 << 150 << QColor(255, 255, 255);
  }

  void ShiftsOneColour() {
    QFETCH(QColor, colour);
    QFETCH(int, hue);
    QFETCH(int, saturation);
    QFETCH(int, brightness);
    QFETCH(QColor, expected);
    const QColor shifted = pelmora::ShiftHsv(colour, hue, saturation, brightness);
    QVERIFY2(Near(shifted, expected), qPrintable(shifted.name()));
  }

  void TitleAndMenuBarTakeTheTitleColoursAndHeight() {
    QMainWindow window;
    window.menuBar()->addMenu("帮助");
    window.resize(300, 200);
    window.show();
    auto skin = BuiltInSkin();
    skin->SkinH_AttachRes("", "", 0, 0, 0);
    skin->SkinH_SetTitleMenuBar(&window, 1, 22, 0, 15);
    skin->SkinH_AdjustHSV(180, -14, 10);
    QApplication::processEvents();
    QVERIFY(window.menuBar()->height() >= 22);
    const QImage bar = Grab(*window.menuBar());
    QCOMPARE(bar.pixelColor(bar.width() - 2, bar.height() / 2), kNavigationBlue);

    skin->SkinH_SetTitleMenuBar(&window, 0, 22, 0, 15);
    const QImage plain = Grab(*window.menuBar());
    QVERIFY(plain.pixelColor(plain.width() - 2, plain.height() / 2) != kNavigationBlue);
    // A window without a menu bar is left as it is.
    QWidget bare;
    skin->SkinH_SetTitleMenuBar(&bare, 1, 22, 0, 15);
  }

  void SlidersAreNamedAndPlacedBeyondTheWindow() {
    QWidget window;
    SkinColourSliders sliders(&window, [](int, int, int) {});
    const std::tuple<const char*, SkinColourComponent, int> expected[] = {
        {"滑块条1", SkinColourComponent::kHue, 181},
        {"滑块条2", SkinColourComponent::kSaturation, 101},
        {"滑块条3", SkinColourComponent::kBrightness, 101},
    };
    for (const auto& [name, component, start] : expected) {
      auto* slider = window.findChild<QSlider*>(QString::fromUtf8(name));
      QVERIFY(slider != nullptr);
      QCOMPARE(slider, sliders.slider(component));
      QCOMPARE(slider->x(), 760);
      QCOMPARE(slider->value(), start);
    }
  }

  void MovingTheSaturationSliderFirstPassesHueAndBrightnessZero() {
    QWidget window;
    window.resize(1000, 250);
    auto skin = BuiltInSkin();
    Start(*skin);
    std::vector<std::tuple<int, int, int>> calls;
    SkinColourSliders sliders(&window, [&](int hue, int saturation, int brightness) {
      calls.emplace_back(hue, saturation, brightness);
      skin->SkinH_AdjustHSV(hue, saturation, brightness);
    });
    window.show();
    QSlider* saturation = sliders.slider(SkinColourComponent::kSaturation);
    QSlider* hue = sliders.slider(SkinColourComponent::kHue);

    saturation->setSliderPosition(90);
    QTest::mouseRelease(saturation, Qt::RightButton, {}, QPoint(5, 5));
    QVERIFY(calls.empty());
    QTest::mouseRelease(saturation, Qt::LeftButton, {}, QPoint(5, 5));
    hue->setSliderPosition(200);
    QTest::mouseRelease(hue, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(calls, (std::vector<std::tuple<int, int, int>>{{0, -11, 0}, {19, -11, 0}}));
    QCOMPARE(qApp->palette().color(QPalette::Highlight),
             ShiftHsv(kNavigationBlue, 19 - 180, -11 + 14, 0 - 10));
  }

  void TheWindowsSkinStartsBlueWithItsSlidersAndLeavesTheStripAlone() {
    QMainWindow window;
    auto* strip = new Strip(&window);
    auto* strip_button = new QPushButton(QStringLiteral("x"), strip);
    ThemedWindowSkin skin;
    skin.Attach(window);
    skin.Exclude(*strip);
    QApplication::processEvents();
    QCOMPARE(qApp->palette().color(QPalette::Highlight), kNavigationBlue);
    QVERIFY(window.menuBar()->height() >= 22);
    for (const char* name : {"滑块条1", "滑块条2", "滑块条3"}) {
      QVERIFY2(window.findChild<QSlider*>(QString::fromUtf8(name)) != nullptr, name);
    }
    QCOMPARE(strip_button->property("skinned").toBool(), false);
  }

  void WithAKitImageTheCallsGoToTheKit() {
    auto platform = std::make_unique<builder::RecordingSkinPlatform>();
    builder::RecordingSkinPlatform& calls = *platform;
    Skin skin(KitImage({"SkinH_AttachRes", "SkinH_AdjustHSV", "SkinH_DetachEx"}),
              std::move(platform));
    QVERIFY(skin.has_kit());
    QWidget window;
    const QColor before = window.palette().color(QPalette::Window);
    Start(skin);
    skin.SkinH_SetTitleMenuBar(&window, 1, 22, 0, 15);  // not exported: skipped
    skin.SkinH_DetachEx(&window);
    QCOMPARE(calls.function_calls.size(), std::size_t{3});
    // The kit's functions in call order, each at its exported address.
    const std::uintptr_t base = calls.reservations.at(0).address;
    QCOMPARE(calls.function_calls,
             (std::vector<std::uintptr_t>{base + 0x1000, base + 0x1010, base + 0x1020}));
    QVERIFY(!skin.built_in_theme().attached());
    QCOMPARE(window.palette().color(QPalette::Window), before);
  }
};

QTEST_MAIN(SkinTest)
#include "skin_test.moc"

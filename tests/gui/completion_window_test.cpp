#include "gui/dialogs/completion_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <memory>
#include <vector>

#include "gui/dialogs/dialogs.h"
#include "gui/dialogs/failure_list_window.h"
#include "gui/main_window.h"
#include "gui/skin/themed_window_skin.h"
#include "gui_test_support.h"
#include "package/generation_job.h"

namespace pelmora {
namespace {

using testing::Find;

std::vector<ItemFailure> Failures(int count) {
  std::vector<ItemFailure> failures;
  for (int row = 1; row <= count; ++row) {
    ItemFailure& failure = failures.emplace_back();
    failure.row = row;
    failure.title = "宝贝" + std::to_string(row);
    failure.item_id = std::to_string(520000000000 + row);
    failure.kind = FailureKind::kStopped;
  }
  return failures;
}

// "复制完成！" and its list of failures as they open: every caption whole in the font in use,
// over the window they belong to and wholly on the screen.
class CompletionWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { PELMORA_REQUIRE_CHINESE_FONT(); }

  void init() {
    Dialogs::Reset();
    core_ = std::make_unique<testing::TestSession>();
    window_ = std::make_unique<MainWindow>(core_->Open());
    window_->FinishLayout();
    window_->move(0, 0);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  }

  void cleanup() {
    window_.reset();
    skin_.reset();
    core_.reset();
    QApplication::setFont(QFont());
  }

  void everyCaptionIsWholeAndNoneCoversAnother_data() {
    QTest::addColumn<int>("point_size");  // 0: the font in use
    QTest::addColumn<int>("failures");    // of 245
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("package_error");
    QTest::addColumn<bool>("themed");   // the program's skin attached, as the start attaches it
    QTest::addColumn<QString>("note");  // "": none
    QTest::newRow("all copied") << 0 << 0 << true << "" << false << "";
    QTest::newRow("all failed") << 0 << 245 << false << "" << false
                                << "没有复制成功的宝贝，未生成数据包文件。";
    QTest::newRow("some failed, package written") << 0 << 12 << true << "" << false << "";
    QTest::newRow("some failed, themed") << 0 << 12 << true << "" << true << "";
    QTest::newRow("the package could not be written")
        << 0 << 12 << false << "磁盘空间不足" << false
        << "数据包没有写入：磁盘空间不足。复制成功的宝贝仍在列表中。";
    QTest::newRow("not written, a long reason")
        << 0 << 12 << false << "无法在保存路径的文件夹中写入数据包（没有写入权限），请更换保存路径"
        << false
        << "数据包没有写入：无法在保存路径的文件夹中写入数据包（没有写入权限），请更换保存路径。"
           "复制成功的宝贝仍在列表中。";
    QTest::newRow("a large font") << 16 << 245 << true << "" << false << "";
    QTest::newRow("a large font, not written")
        << 16 << 12 << false << "磁盘空间不足" << false
        << "数据包没有写入：磁盘空间不足。复制成功的宝贝仍在列表中。";
  }

  void everyCaptionIsWholeAndNoneCoversAnother() {
    QFETCH(int, point_size);
    QFETCH(int, failures);
    QFETCH(bool, written);
    QFETCH(QString, package_error);
    QFETCH(bool, themed);
    QFETCH(QString, note);
    if (themed) {
      skin_ = std::make_unique<ThemedWindowSkin>();
      skin_->Attach(*window_);
    }
    if (point_size > 0) {
      QFont large = QApplication::font();
      large.setPointSize(point_size);
      QApplication::setFont(large);
    }
    CompletionWindow done(window_.get());
    done.Show({.total = 245,
               .successes = 245 - failures,
               .failures = failures,
               .written = written,
               .package_error = package_error.toStdString()},
              Failures(failures), "/out");
    QVERIFY(QTest::qWaitForWindowExposed(&done));
    QVERIFY(done.width() >= 212);
    QVERIFY(done.height() >= 158);
    QCOMPARE(done.findChild<QPushButton*>("按钮1")->isVisible(), failures > 0);
    QCOMPARE(done.findChild<QPushButton*>("失败明细")->isVisible(), failures > 0);
    QCOMPARE(done.findChild<QPushButton*>("打开文件夹")->isVisible(), written);
    auto* not_written = done.findChild<QLabel*>("未写入说明");
    QVERIFY(not_written != nullptr);
    QCOMPARE(not_written->isVisible(), !note.isEmpty());
    if (!note.isEmpty()) QCOMPARE(not_written->text(), note);

    QList<QWidget*> parts;
    for (QWidget* part : done.findChildren<QWidget*>()) {
      if ((qobject_cast<QLabel*>(part) || qobject_cast<QAbstractButton*>(part)) &&
          part->isVisible()) {
        parts << part;
      }
    }
    // The title line, the three totals, the two failure buttons when items failed, and the
    // folder button or the line saying no package was written.
    QCOMPARE(parts.size(), 5 + (failures > 0 ? 2 : 0));
    for (const QWidget* part : parts) {
      const QString name = part->objectName();
      QVERIFY2(done.rect().contains(part->geometry()), qPrintable(name + " leaves the window"));
      const auto* label = qobject_cast<const QLabel*>(part);
      if (label != nullptr && label->wordWrap()) {
        QVERIFY2(part->height() >= part->heightForWidth(part->width()),
                 qPrintable(name + " is cut"));
      } else {
        QVERIFY2(part->width() >= part->sizeHint().width(), qPrintable(name + " is cut"));
        QVERIFY2(part->height() >= part->sizeHint().height(), qPrintable(name + " is cut"));
      }
      for (const QWidget* other : parts) {
        QVERIFY2(other == part || !other->geometry().intersects(part->geometry()),
                 qPrintable(name + " covers " + other->objectName()));
      }
    }
  }

  void theWindowsOpenOverTheirWindowAndOnTheScreen() {
    const QRect screen = window_->screen()->availableGeometry();
    CompletionWindow done(window_.get());
    done.Show({.total = 245, .successes = 0, .failures = 245, .written = false}, Failures(245), "");
    QVERIFY(QTest::qWaitForWindowExposed(&done));
    QVERIFY(Near(done.frameGeometry().center(), window_->frameGeometry().center()));
    QVERIFY(screen.contains(done.frameGeometry()));

    QTest::mouseClick(done.findChild<QPushButton*>("失败明细"), Qt::LeftButton);
    FailureListWindow* list = done.failure_list();
    QVERIFY(list != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(list));
    QVERIFY(Near(list->frameGeometry().center(), done.frameGeometry().center()));
    QVERIFY(screen.contains(list->frameGeometry()));

    // The main window near the screen's bottom right corner: both come up wholly on the screen,
    // as near over it as they can.
    list->close();
    done.close();
    window_->move(screen.right() - 200, screen.bottom() - 150);
    done.Show({.total = 245, .successes = 0, .failures = 245, .written = false}, Failures(245), "");
    QVERIFY(QTest::qWaitForWindowExposed(&done));
    QVERIFY2(screen.contains(done.frameGeometry()), qPrintable(Text(done.frameGeometry())));
    QCOMPARE(done.frameGeometry().bottomRight(), screen.bottomRight());
    QTest::mouseClick(done.findChild<QPushButton*>("失败明细"), Qt::LeftButton);
    QVERIFY(QTest::qWaitForWindowExposed(list));
    QVERIFY2(screen.contains(list->frameGeometry()), qPrintable(Text(list->frameGeometry())));
  }

 private:
  static bool Near(const QPoint& a, const QPoint& b) { return (a - b).manhattanLength() <= 2; }

  static QString Text(const QRect& rect) {
    return QStringLiteral("%1,%2 %3x%4")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
  }

  std::unique_ptr<testing::TestSession> core_;
  std::unique_ptr<ThemedWindowSkin> skin_;  // outlives the window, whose sliders call into it
  std::unique_ptr<MainWindow> window_;
};

}  // namespace
}  // namespace pelmora

QTEST_MAIN(pelmora::CompletionWindowTest)
#include "completion_window_test.moc"

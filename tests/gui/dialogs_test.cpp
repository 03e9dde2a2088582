/*
 * Opens the real message boxes and file dialogs behind Dialogs with no answer queued, and works
 * them as a user would. Each test makes a request with a callback, fetches the open window through
 * Modal(), then presses a button, sends Escape or ends the dialog directly. The callback stores
 * its result in a local variable, which shows both that nothing ran too early and what the answer
 * was.
 */
#include "gui/dialogs/dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <optional>

#include "base/utf8_path.h"
#include "support/temporary_folder.h"

namespace pelmora {
namespace {

// The seam's own windows, unanswered: each opens modal to its window and returns at once (no
// nested loop), and what follows runs when the user answers.
class DialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    Dialogs::Reset();
    window_ = std::make_unique<QWidget>();
    window_->resize(300, 200);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  }

  void cleanup() { window_.reset(); }

  void aNoticeReturnsAtOnceAndTellsWhenClosed() {
    int closed = 0;
    Dialogs::Inform(window_.get(), "提示", "已经保存！", [&closed] { ++closed; });
    auto* box = qobject_cast<QMessageBox*>(Modal());
    QVERIFY(box != nullptr);
    QCOMPARE(box->windowTitle(), QString("提示"));
    QCOMPARE(box->text(), QString("已经保存！"));
    QCOMPARE(closed, 0);
    // QPointer turns null when the box is destroyed. The callback has run by the time the click
    // returns, but the deletion may need another turn of the event loop, so the last check waits.
    QPointer<QMessageBox> gone(box);
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    QCOMPARE(closed, 1);
    QTRY_VERIFY(gone == nullptr);
  }

  void aQuestionGivesTheButtonPressed_data() {
    QTest::addColumn<int>("press");  // 0: closed with Escape
    QTest::addColumn<int>("answer");
    QTest::newRow("是") << int(QMessageBox::Yes) << int(QMessageBox::Yes);
    QTest::newRow("否") << int(QMessageBox::No) << int(QMessageBox::No);
    // 0 is QMessageBox::NoButton and so cannot be mistaken for a real button; Escape must arrive
    // as Cancel.
    QTest::newRow("closed") << 0 << int(QMessageBox::Cancel);
  }

  void aQuestionGivesTheButtonPressed() {
    QFETCH(int, press);
    // Empty means not answered yet, which no button value could express as plainly.
    std::optional<QMessageBox::StandardButton> answer;
    Dialogs::Ask(window_.get(), "是否将已完成的宝贝生成数据包！", "?",
                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel,
                 [&answer](QMessageBox::StandardButton pressed) { answer = pressed; });
    auto* box = qobject_cast<QMessageBox*>(Modal());
    QVERIFY(box != nullptr);
    QCOMPARE(box->icon(), QMessageBox::Question);
    QVERIFY(!answer);
    if (press == 0) {
      QTest::keyClick(box, Qt::Key_Escape);
    } else {
      QTest::mouseClick(box->button(static_cast<QMessageBox::StandardButton>(press)),
                        Qt::LeftButton);
    }
    QTRY_VERIFY(answer.has_value());
    QTEST(int(*answer), "answer");
  }

  void aFileDialogAddsItsDefaultSuffixAndACancelCallsNothing() {
    testing::TemporaryFolder folder;
    QStringList chosen;
    auto choose = [&] {
      Dialogs::ChooseFile(window_.get(), Dialogs::FileMode::kSave, "通用对话框1",
                          "逗号分隔符文件(*.csv)", "csv",
                          [&chosen](const QString& file) { chosen << file; });
      return qobject_cast<QFileDialog*>(Modal());
    };
    QFileDialog* dialog = choose();
    QVERIFY(dialog != nullptr);
    QCOMPARE(dialog->objectName(), QString("通用对话框1"));
    QCOMPARE(dialog->nameFilters(), QStringList{"逗号分隔符文件(*.csv)"});
    dialog->setDirectory(QString::fromStdString(PathUtf8(folder.path())));
    dialog->selectFile("pack");
    // accept() is protected in QFileDialog but public in QDialog. It is virtual, so the call
    // through the base still runs the file dialog's own version, which here turns "pack" into
    // "pack.csv".
    static_cast<QDialog*>(dialog)->accept();  // as its "保存" button does
    QCOMPARE(chosen, QStringList{QString::fromStdString(PathUtf8(folder / "pack.csv"))});

    dialog = choose();
    QVERIFY(dialog != nullptr);
    dialog->reject();
    // Lets the event loop run for a moment, so that a callback arriving late after the cancel
    // would still be counted; the one entry is from the first dialog.
    QTest::qWait(20);
    QCOMPARE(chosen.size(), 1);
  }

 private:
  // The window-modal box or dialog that just opened.
  static QWidget* Modal() {
    // Waits with events running until a modal widget is both active and visible, because the tests
    // send clicks and keys to it straight away.
    QWidget* modal = nullptr;
    // A box that never came leaves null, which the caller's checks meet.
    static_cast<void>(QTest::qWaitFor([&modal] {
      modal = QApplication::activeModalWidget();
      return modal != nullptr && modal->isVisible();
    }));
    return modal;
  }

  std::unique_ptr<QWidget> window_;
};

}  // namespace
}  // namespace pelmora

QTEST_MAIN(pelmora::DialogsTest)
#include "dialogs_test.moc"

/*
 * Works the settings page through its named controls and compares what they show with the Settings
 * object and with an options.ini in a temporary folder. Open() builds the page over both, Load()
 * then brings the file's values into controls and settings, and a click on the save button writes
 * them back. Typed values and the package format reach the settings at different times, so the
 * checks are placed before and after the save. Message boxes go through Dialogs, where the answer
 * is queued before the click that raises the box.
 */
#include "gui/pages/config_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <memory>

#include "base/utf8_path.h"
#include "gui/dialogs/dialogs.h"
#include "gui_test_support.h"
#include "model/settings.h"
#include "support/temporary_folder.h"
#include "text/encoding.h"

namespace pelmora {
namespace {

using testing::ExpectBox;
using testing::Find;
using testing::ReadFile;
using testing::TypeText;
using testing::WriteFile;

class ConfigPageTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { PELMORA_REQUIRE_CHINESE_FONT(); }

  void init() {
    // Dialogs is used through static calls, so its state is shared by all tests here; without the
    // reset a queued answer or recorded box could reach the next test.
    Dialogs::Reset();
    folder_ = std::make_unique<testing::TemporaryFolder>();
    settings_ = std::make_unique<Settings>();
  }

  void cleanup() {
    // The page works on *settings_ and on a file in the folder, so it goes first.
    page_.reset();
    settings_.reset();
    folder_.reset();
  }

  // Checks the state between construction and Load(): the texts 100, 0 and 100 belong to the
  // design and are not read from a file.
  void theDesignedPageBeforeTheLoad() {
    Open();
    QCOMPARE(page_->findChild<QGroupBox*>("宝贝采集设置")->title(), QString("宝贝采集设置"));
    const struct {
      const char* name;
      const char* caption;
    } captions[] = {{"选择框6", "下载描述图片"},
                    {"选择框7", "只下载淘宝空间图片"},
                    {"选择框1", "价格调整"},
                    {"选择框2", "库存统一为"},
                    {"单选框1", "生成淘宝助理4.X数据"},
                    {"单选框2", "生成淘宝助理5.X数据"},
                    {"保存配置", "保存配置"}};
    // QAbstractButton is the common base of check boxes, radio buttons and push buttons, so one
    // loop covers all three kinds.
    for (const auto& [name, caption] : captions) {
      QCOMPARE(Find<QAbstractButton>(page_, name)->text(), QString(caption));
    }
    auto* choice = Find<QComboBox>(page_, "组合框1");
    QCOMPARE(choice->count(), 3);
    QCOMPARE(choice->itemText(0), QString("保持不变"));
    QCOMPARE(choice->itemText(1), QString("删除图片"));
    QCOMPARE(choice->itemText(2), QString("重新下载 仍失败删除"));
    QCOMPARE(Find<QLineEdit>(page_, "编辑框4")->text(), QString("100"));
    QCOMPARE(Find<QLineEdit>(page_, "编辑框6")->text(), QString("0"));
    QCOMPARE(Find<QLineEdit>(page_, "编辑框5")->text(), QString("100"));
  }

  void withNoFileTheDefaultsAreShown() {
    Open();
    page_->Load();
    QVERIFY(Find<QCheckBox>(page_, "选择框6")->isChecked());
    QVERIFY(!Find<QCheckBox>(page_, "选择框7")->isChecked());
    QVERIFY(Find<QCheckBox>(page_, "选择框7")->isEnabled());
    QCOMPARE(Find<QComboBox>(page_, "组合框1")->currentText(), QString("重新下载 仍失败删除"));
    QVERIFY(Find<QRadioButton>(page_, "单选框2")->isChecked());
    QVERIFY(!Find<QRadioButton>(page_, "单选框1")->isChecked());
    // Load() replaces the designed 100, 0 and 100 with empty texts when the keys are absent; the
    // number fields get no default of their own.
    for (const char* name : {"编辑框4", "编辑框6", "编辑框5"}) {
      QCOMPARE(Find<QLineEdit>(page_, name)->text(), QString());
    }
    QCOMPARE(settings_->picture_mode(), PictureMode::kAll);
    QCOMPARE(settings_->failure_policy(), FailurePolicy::kRetryThenDelete);
    QCOMPARE(settings_->package_format(), PackageFormat::k5x);
  }

  // Each group of keys is followto its control and, where there is one, to the setting: fall=1
  // selects the first entry of the box and gives kKeep, type=4 selects the first radio button and
  // gives k4x.
  void theFileIsShownInTheControls() {
    WriteOptions(
        "[DL_PIC]\r\ndownload=假\r\ntaobao_only=真\r\nfall=1\r\n"
        "[PR_INFO]\r\np_type=真\r\nn_type=真\r\nprice=120\r\nprice_num=2\r\nnum=7\r\n"
        "[REPLACE]\r\n1=甲\r\nto1=乙\r\n2=丙\r\nto3=丁\r\n3=戊\r\nto2=己\r\n"
        "[SAVE]\r\ntype=4\r\n");
    Open();
    page_->Load();
    QVERIFY(!Find<QCheckBox>(page_, "选择框6")->isChecked());
    QVERIFY(Find<QCheckBox>(page_, "选择框7")->isChecked());
    // This box is disabled here, where 选择框6 is off, and enabled in the test of the defaults, where
    // that one is on. Its tick still counts while disabled: the picture mode below is kSpaceOnly.
    QVERIFY(!Find<QCheckBox>(page_, "选择框7")->isEnabled());
    QCOMPARE(Find<QComboBox>(page_, "组合框1")->currentText(), QString("保持不变"));
    QVERIFY(Find<QCheckBox>(page_, "选择框1")->isChecked());
    QVERIFY(Find<QCheckBox>(page_, "选择框2")->isChecked());
    QCOMPARE(Find<QLineEdit>(page_, "编辑框4")->text(), QString("120"));
    QCOMPARE(Find<QLineEdit>(page_, "编辑框6")->text(), QString("2"));
    QCOMPARE(Find<QLineEdit>(page_, "编辑框5")->text(), QString("7"));
    // The second pair's target is stored under to3, the third's under to2.
    QCOMPARE(Find<QLineEdit>(page_, "价格1")->text() + Find<QLineEdit>(page_, "价格11")->text(),
             QString("甲乙"));
    QCOMPARE(Find<QLineEdit>(page_, "价格2")->text() + Find<QLineEdit>(page_, "价格22")->text(),
             QString("丙丁"));
    QCOMPARE(Find<QLineEdit>(page_, "价格3")->text() + Find<QLineEdit>(page_, "价格33")->text(),
             QString("戊己"));
    QVERIFY(Find<QRadioButton>(page_, "单选框1")->isChecked());
    QCOMPARE(settings_->picture_mode(), PictureMode::kSpaceOnly);
    QCOMPARE(settings_->failure_policy(), FailurePolicy::kKeep);
    QCOMPARE(settings_->package_format(), PackageFormat::k4x);
  }

  void typedValuesReachTheSettingsAtOnceAndTheFileOnSave() {
    Open();
    page_->Load();
    QTest::mouseClick(Find<QCheckBox>(page_, "选择框1"), Qt::LeftButton);
    auto* percent = Find<QLineEdit>(page_, "编辑框4");
    percent->setFocus();
    // Load() left the field empty for want of a file, so these two keys give exactly 85.
    QTest::keyClicks(percent, "85");
    TypeText(Find<QLineEdit>(page_, "价格22"), "aa包邮");
    QTest::mouseClick(Find<QRadioButton>(page_, "单选框1"), Qt::LeftButton);
    QVERIFY(settings_->Controls().price_adjust);
    QCOMPARE(settings_->Controls().price_percent, std::string("85"));
    QCOMPARE(settings_->package_format(), PackageFormat::k5x);  // changes only on save

    Dialogs::SetNextAnswer(QMessageBox::Ok);
    QTest::mouseClick(Find<QPushButton>(page_, "保存配置"), Qt::LeftButton);
    ExpectBox("提示", "已经保存！");
    QCOMPARE(settings_->package_format(), PackageFormat::k4x);
    const std::string file = ReadFile(OptionsPath());
    // 价格22 is the second pair's target, hence to3. The file is GBK, so the expected bytes are
    // converted before the search.
    QVERIFY(file.find(Utf8ToGbk("to3=aa包邮")) != std::string::npos);
    QVERIFY(file.find("price=85") != std::string::npos);
    QVERIFY(file.find("type=4") != std::string::npos);

    // A new page over new settings shows the saved values again.
    settings_ = std::make_unique<Settings>();
    Open();
    page_->Load();
    QCOMPARE(Find<QLineEdit>(page_, "价格22")->text(), QString("aa包邮"));
    QVERIFY(Find<QCheckBox>(page_, "选择框1")->isChecked());
  }

  // Code 7 matches no entry: the combo box shows no text and the policy becomes kUnset, which the
  // save refuses. The file written here holds neither p_type nor type, so what is found afterwards
  // comes from the save alone.
  void anUnknownFailureCodeAsksForAChoice() {
    WriteOptions("[DL_PIC]\r\nfall=7\r\n");
    Open();
    page_->Load();
    QCOMPARE(Find<QComboBox>(page_, "组合框1")->currentText(), QString());
    QCOMPARE(settings_->failure_policy(), FailurePolicy::kUnset);
    Dialogs::SetNextAnswer(QMessageBox::Ok);
    QTest::mouseClick(Find<QPushButton>(page_, "保存配置"), Qt::LeftButton);
    ExpectBox("提示", "请设置图片下载失败处理方式");
    const std::string file = ReadFile(OptionsPath());
    QVERIFY(file.find("p_type=") != std::string::npos);  // the first keys are written
    QVERIFY(file.find("type=5") == std::string::npos);   // nothing after the refusal
  }

  void aFileThatCannotBeWrittenIsReported() {
    // A plain file named "options" stands where the folder of options.ini belongs, so the save
    // cannot create its file below it.
    WriteFile(folder_->path() / "options", "a file where the folder should be");
    Open();
    page_->Load();
    Dialogs::SetNextAnswer(QMessageBox::Ok);
    QTest::mouseClick(Find<QPushButton>(page_, "保存配置"), Qt::LeftButton);
    // ExpectBox compares the whole text; here only the opening words and the path are checked, so
    // the box is taken apart by hand.
    const QList<Dialogs::Shown> shown = Dialogs::TakeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].title, QString("提示"));
    QVERIFY(shown[0].text.startsWith("配置文件无法写入"));
    QVERIFY(shown[0].text.contains(QString::fromStdString(PathUtf8(OptionsPath()))));
  }

 private:
  std::filesystem::path OptionsPath() const { return folder_->path() / "options" / "options.ini"; }

  // Literals in this source are UTF-8 while the options file is GBK; the ASCII keys and section
  // names come out the same in both.
  void WriteOptions(const std::string& utf8) { WriteFile(OptionsPath(), Utf8ToGbk(utf8)); }

  // Does not call Load(), so that a test can look at the designed state first. A second call
  // replaces the page.
  void Open() {
    page_.reset();
    page_ = std::make_unique<ConfigPage>(*settings_, IniFile(OptionsPath()));
    page_->resize(700, 466);
    page_->show();
    QVERIFY(QTest::qWaitForWindowExposed(page_.get()));
  }

  // Members are destroyed in reverse order, which gives the same sequence as cleanup(): page,
  // settings, folder.
  std::unique_ptr<testing::TemporaryFolder> folder_;
  std::unique_ptr<Settings> settings_;
  std::unique_ptr<ConfigPage> page_;
};

}  // namespace
}  // namespace pelmora

QTEST_MAIN(pelmora::ConfigPageTest)
#include "config_page_test.moc"

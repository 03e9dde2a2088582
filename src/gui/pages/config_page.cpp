/*
 * Builds the options form and keeps it in step with Settings in both directions. ShowControls
 * fills the form from Settings, and StoreControls, connected to the controls' change signals,
 * reads the whole form back. The showing_ flag separates the two, so that filling the form does
 * not count as a change. The options file is touched by Load and Save alone, and both go through
 * Settings rather than the controls.
 */
#include "gui/pages/config_page.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "base/utf8_path.h"
#include "gui/dialogs/dialogs.h"
#include "gui/messages.h"
#include "gui/named_control.h"
#include "gui/object_names.h"

namespace pelmora {
namespace {

// Names the label after its own text. The three "替换为" labels therefore share one object name, and
// a caption that needs a distinct one is renamed by the caller.
QLabel* Caption(const QString& text, const QRect& place, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setGeometry(place);
  label->setObjectName(text);
  label->setAccessibleName(text);
  return label;
}

}  // namespace

// Controls are made first, connected next and filled last. The starting texts given to the edit
// boxes here are replaced by the ShowControls call at the end.
ConfigPage::ConfigPage(Settings& settings, IniFile options_file, QWidget* parent)
    : QWidget(parent), settings_(settings), options_file_(std::move(options_file)) {
  setObjectName(QString::fromUtf8(object_names::kConfigPage));
  auto* group = new QGroupBox(QStringLiteral("宝贝采集设置"), this);
  Named(group, object_names::kOptionsGroup, QRect(8, 8, 682, 424));

  download_pictures_ = Captioned(new QCheckBox(QStringLiteral("下载描述图片"), group),
                                 object_names::kDownloadPictures, QRect(20, 30, 130, 22));
  taobao_space_only_ = Captioned(new QCheckBox(QStringLiteral("只下载淘宝空间图片"), group),
                                 object_names::kTaobaoSpaceOnly, QRect(170, 30, 170, 22));

  Caption(QStringLiteral("描述图片下载失败处理方式："), QRect(20, 64, 190, 22), group);
  failure_choice_ =
      Named(new QComboBox(group), object_names::kFailureChoice, QRect(210, 63, 190, 24));
  // The position in this box is the value kept in Settings, so the order of kFailureChoices gives
  // the stored number its meaning.
  for (const char* choice : kFailureChoices) failure_choice_->addItem(QString::fromUtf8(choice));
  // Replaces the accessible name with the caption's wording, so that a screen reader says what the
  // box chooses.
  failure_choice_->setAccessibleName(QStringLiteral("描述图片下载失败处理方式"));

  price_adjust_ = Captioned(new QCheckBox(QStringLiteral("价格调整"), group),
                            object_names::kPriceAdjust, QRect(20, 104, 90, 22));
  price_percent_ = Named(new QLineEdit(QStringLiteral("100"), group), object_names::kPricePercent,
                         QRect(112, 103, 60, 24));
  Caption(QStringLiteral("％ 保留小数位"), QRect(178, 104, 90, 22), group);
  price_decimals_ = Named(new QLineEdit(QStringLiteral("0"), group), object_names::kPriceDecimals,
                          QRect(270, 103, 40, 24));

  stock_uniform_ = Captioned(new QCheckBox(QStringLiteral("库存统一为"), group),
                             object_names::kStockUniform, QRect(20, 140, 90, 22));
  stock_value_ = Named(new QLineEdit(QStringLiteral("100"), group), object_names::kStockValue,
                       QRect(112, 139, 60, 24));

  static const std::array<QString, 3> kRowCaptions = {
      QStringLiteral("替换一"), QStringLiteral("替换二"), QStringLiteral("替换三")};
  for (std::size_t row = 0; row < 3; ++row) {
    // Rows are 34 pixels apart, at y 182, 216 and 250. Labels sit one pixel lower than the boxes
    // beside them.
    const int y = 182 + static_cast<int>(row) * 34;
    Caption(kRowCaptions[row], QRect(20, y + 1, 50, 22), group);
    find_[row] = Named(new QLineEdit(group), object_names::kFindBoxes[row], QRect(72, y, 200, 24));
    Caption(QStringLiteral("替换为"), QRect(284, y + 1, 50, 22), group);
    replace_with_[row] =
        Named(new QLineEdit(group), object_names::kReplaceBoxes[row], QRect(336, y, 200, 24));
  }
  auto* explanation = Caption(
      QStringLiteral(
          "替换：把宝贝标题和描述里左边框中的文字换成右边框中的文字，左边为空的一行不替换。"),
      QRect(20, 284, 640, 22), group);
  // Caption named the label after its whole sentence; this gives it a short fixed name to be found
  // by.
  explanation->setObjectName(QString::fromUtf8(object_names::kReplaceExplanation));

  format_4x_ = Captioned(new QRadioButton(QStringLiteral("生成淘宝助理4.X数据"), group),
                         object_names::kFormat4x, QRect(20, 322, 180, 22));
  format_5x_ = Captioned(new QRadioButton(QStringLiteral("生成淘宝助理5.X数据"), group),
                         object_names::kFormat5x, QRect(220, 322, 180, 22));
  // Keeps the two formats exclusive: checking one clears the other. ShowControls relies on this
  // when it checks a single button.
  auto* formats = new QButtonGroup(this);
  formats->addButton(format_4x_);
  formats->addButton(format_5x_);

  save_ = Captioned(new QPushButton(QStringLiteral("保存配置"), group), object_names::kSaveOptions,
                    QRect(20, 364, 110, 30));
  connect(save_, &QPushButton::clicked, this, &ConfigPage::Save);

  // All the controls share one slot, which rereads the whole form, so it does not matter which one
  // sent the signal. A new option needs a connection here as well as a line in both ShowControls
  // and StoreControls.
  for (QCheckBox* box : {download_pictures_, taobao_space_only_, price_adjust_, stock_uniform_}) {
    connect(box, &QCheckBox::toggled, this, &ConfigPage::StoreControls);
  }
  connect(failure_choice_, &QComboBox::currentIndexChanged, this, &ConfigPage::StoreControls);
  // textChanged also fires when the program sets the text, not just on typing, which is why
  // StoreControls has to test showing_.
  for (QLineEdit* edit : {price_percent_, price_decimals_, stock_value_, find_[0], find_[1],
                          find_[2], replace_with_[0], replace_with_[1], replace_with_[2]}) {
    connect(edit, &QLineEdit::textChanged, this, &ConfigPage::StoreControls);
  }
  // One button of the pair is enough, since choosing the other format toggles this one too.
  // Connecting both would store the form twice for each switch.
  connect(format_4x_, &QRadioButton::toggled, this, &ConfigPage::StoreControls);

  // The controls start from the options as the session read them, never from an unchecked pair
  // of radio buttons that would make the format read as 5; the start sequence reads the file
  // again at its own step.
  ShowControls(settings_.Controls());
}

// The form must be refilled after the read. Left with its old contents, it would overwrite the
// loaded options at the next change of a control.
void ConfigPage::Load() {
  settings_.Load(options_file_);
  ShowControls(settings_.Controls());
}

// Writes what Settings holds without reading the controls, because StoreControls has already put
// each change there. Every outcome ends in a notice, and a failed write names the file's path.
void ConfigPage::Save() {
  using namespace window_messages;
  const QString title = QString::fromUtf8(kNoticeTitle);
  switch (settings_.Save(options_file_)) {
    case SaveOutcome::kSaved:
      Dialogs::Inform(this, title, QString::fromUtf8(kSaved));
      break;
    case SaveOutcome::kNoFailureChoice:
      Dialogs::Inform(this, title, QString::fromUtf8(kChooseFailurePolicy));
      break;
    case SaveOutcome::kWriteFailed:
      Dialogs::Inform(this, title,
                      QString::fromUtf8(kSaveFailed)
                          .arg(QString::fromStdString(PathUtf8(options_file_.path()))));
      break;
  }
}

// Each setter below can fire a change signal at once. Without the flag, a loaded price of 120
// would be lost: checking the first box would run StoreControls while the price box still held
// 100, and that 100 would go into Settings.
void ConfigPage::ShowControls(const SettingsControls& c) {
  showing_ = true;
  download_pictures_->setChecked(c.download_pictures);
  taobao_space_only_->setChecked(c.taobao_space_only);
  // Whether this box can be used is decided by Settings; the form just shows it.
  taobao_space_only_->setEnabled(c.taobao_space_only_enabled);
  // An index of -1 leaves the box with nothing chosen, and StoreControls reads the same -1 back.
  failure_choice_->setCurrentIndex(c.failure_choice);
  price_adjust_->setChecked(c.price_adjust);
  price_percent_->setText(QString::fromStdString(c.price_percent));
  price_decimals_->setText(QString::fromStdString(c.price_decimals));
  stock_uniform_->setChecked(c.stock_uniform);
  stock_value_->setText(QString::fromStdString(c.stock_value));
  for (std::size_t row = 0; row < 3; ++row) {
    find_[row]->setText(QString::fromStdString(c.replacements[row].find));
    replace_with_[row]->setText(QString::fromStdString(c.replacements[row].replace_with));
  }
  (c.package_4x ? format_4x_ : format_5x_)->setChecked(true);
  // Cleared after the last control is set, since a signal from any of them must still find it up.
  showing_ = false;
}

// Runs on every change, so an edit box is stored after each keystroke, half-typed numbers
// included. The texts are passed on as they stand; nothing is parsed here.
void ConfigPage::StoreControls() {
  if (showing_) return;
  SettingsControls c = settings_.Controls();  // keeps what only Load sets
  c.download_pictures = download_pictures_->isChecked();
  c.taobao_space_only = taobao_space_only_->isChecked();
  c.failure_choice = failure_choice_->currentIndex();
  c.price_adjust = price_adjust_->isChecked();
  c.price_percent = price_percent_->text().toStdString();
  c.price_decimals = price_decimals_->text().toStdString();
  c.stock_uniform = stock_uniform_->isChecked();
  c.stock_value = stock_value_->text().toStdString();
  for (std::size_t row = 0; row < 3; ++row) {
    c.replacements[row] = {find_[row]->text().toStdString(),
                           replace_with_[row]->text().toStdString()};
  }
  // One flag holds the choice of format: unchecked means 5.X.
  c.package_4x = format_4x_->isChecked();
  settings_.SetControls(c);
}

}  // namespace pelmora

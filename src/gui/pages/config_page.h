#pragma once

#include <QWidget>
#include <array>

#include "model/ini_file.h"
#include "model/settings.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace pelmora {

// The page "配置": the group "宝贝采集设置" over the core's Settings. Every change of a control
// goes into Settings at once, where the workers read it; "保存配置" writes the options file.
class ConfigPage : public QWidget {
  Q_OBJECT

 public:
  ConfigPage(Settings& settings, IniFile options_file, QWidget* parent = nullptr);

  // Reads the options file into Settings and shows it in the controls.
  void Load();
  // The handler of "保存配置".
  void Save();

 private:
  void ShowControls(const SettingsControls& controls);
  void StoreControls();

  Settings& settings_;
  IniFile options_file_;
  bool showing_ = false;  // the controls are being filled from Settings, not changed by the user

  QCheckBox* download_pictures_;
  QCheckBox* taobao_space_only_;
  QComboBox* failure_choice_;
  QCheckBox* price_adjust_;
  QLineEdit* price_percent_;
  QLineEdit* price_decimals_;
  QCheckBox* stock_uniform_;
  QLineEdit* stock_value_;
  std::array<QLineEdit*, 3> find_;
  std::array<QLineEdit*, 3> replace_with_;
  QRadioButton* format_4x_;
  QRadioButton* format_5x_;
  QPushButton* save_;
};

}  // namespace pelmora

#pragma once

#include <array>
#include <mutex>
#include <string>

#include "app/model/ini_file.h"

namespace pelmora {

// The entries of the drop-down for failed description pictures; index i has the code i + 1.
inline constexpr std::array<const char*, 3> kFailureChoices = {"保持不变", "删除图片",
                                                               "重新下载 仍失败删除"};

struct Replacement {
  std::string find;
  std::string replace_with;

  friend bool operator==(const Replacement&, const Replacement&) = default;
};

// The values of the configuration page's controls. The window writes them on every change;
// workers read them at the moment of use.
struct SettingsControls {
  bool download_pictures = true;          // "下载描述图片"
  bool taobao_space_only = false;         // "只下载淘宝空间图片"
  bool taobao_space_only_enabled = true;  // set only by Load
  int failure_choice = -1;                // index into kFailureChoices; -1 shows no entry
  bool price_adjust = false;              // "价格调整"
  std::string price_percent = "100";
  std::string price_decimals = "0";
  bool stock_uniform = false;  // "库存统一为"
  std::string stock_value = "100";
  std::array<Replacement, 3> replacements;
  bool package_4x = false;  // "生成淘宝助理4.X数据" checked; otherwise the 5.x button is

  friend bool operator==(const SettingsControls&, const SettingsControls&) = default;
};

enum class SaveOutcome {
  kSaved,            // "已经保存！"
  kNoFailureChoice,  // "请设置图片下载失败处理方式"; the keys written before stay written
  kWriteFailed,      // the file could not be written
};

// The user's download options: the controls' values and the three values derived from them,
// which change only when the options are loaded or saved. Safe from any thread.
class Settings {
 public:
  SettingsControls Controls() const;
  void SetControls(const SettingsControls& controls);

  int picture_mode() const;    // 0 none, 1 all description pictures, 2 marketplace space only
  int failure_policy() const;  // 1, 2, 3; 0 before any load or save that set it
  int package_format() const;  // 4 or 5; 0 before the load

  // Reads options.ini into the controls; a missing file or key gives the defaults.
  void Load(const IniFile& file);
  // Writes the controls into options.ini, creating its folder when it is missing.
  SaveOutcome Save(const IniFile& file);

 private:
  mutable std::mutex mutex_;
  SettingsControls controls_;
  int picture_mode_ = 0;
  int failure_policy_ = 0;
  int package_format_ = 0;
};

}  // namespace pelmora

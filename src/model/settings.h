#pragma once

#include <array>
#include <mutex>
#include <string>
#include <vector>

#include "model/ini_file.h"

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

// Which description pictures are downloaded.
enum class PictureMode { kNone, kAll, kSpaceOnly };

// What becomes of a description picture whose download failed: kept as the remote address,
// deleted from the text, or downloaded once more and deleted if that fails too. kUnset until a
// load or save has set it.
enum class FailurePolicy { kUnset, kKeep, kDelete, kRetryThenDelete };

// Taobao Assistant 4.x or 5.x; kUnset before the options are loaded.
enum class PackageFormat { kUnset, k4x, k5x };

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

  PictureMode picture_mode() const;
  FailurePolicy failure_policy() const;
  PackageFormat package_format() const;

  // Reads options.ini into the controls; a missing file or key gives the defaults.
  void Load(const IniFile& file);
  // Writes the controls into options.ini in one write, creating its folder when it is missing.
  SaveOutcome Save(const IniFile& file);

 private:
  mutable std::mutex mutex_;
  SettingsControls controls_;
  PictureMode picture_mode_ = PictureMode::kNone;
  FailurePolicy failure_policy_ = FailurePolicy::kUnset;
  PackageFormat package_format_ = PackageFormat::kUnset;
};

}  // namespace pelmora

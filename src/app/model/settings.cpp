#include "app/model/settings.h"

#include <system_error>

namespace pelmora {
namespace {

constexpr const char* kTrue = "真";
constexpr const char* kFalse = "假";

const char* BoolText(bool value) { return value ? kTrue : kFalse; }

// The replacement keys: the second pair's target lives under "to3" and the third's under "to2".
// Load and save cross them alike, so stored files keep loading into the same boxes.
constexpr std::array<const char*, 3> kFindKeys = {"1", "2", "3"};
constexpr std::array<const char*, 3> kReplaceKeys = {"to1", "to3", "to2"};

}  // namespace

SettingsControls Settings::Controls() const {
  std::lock_guard lock(mutex_);
  return controls_;
}

void Settings::SetControls(const SettingsControls& controls) {
  std::lock_guard lock(mutex_);
  controls_ = controls;
}

int Settings::picture_mode() const {
  std::lock_guard lock(mutex_);
  return picture_mode_;
}

int Settings::failure_policy() const {
  std::lock_guard lock(mutex_);
  return failure_policy_;
}

int Settings::package_format() const {
  std::lock_guard lock(mutex_);
  return package_format_;
}

void Settings::Load(const IniFile& file) {
  std::lock_guard lock(mutex_);
  SettingsControls& c = controls_;

  c.download_pictures = file.Read("DL_PIC", "download", kTrue) == kTrue;
  picture_mode_ = c.download_pictures ? 1 : 0;
  c.taobao_space_only = file.Read("DL_PIC", "taobao_only", "") == kTrue;
  if (c.taobao_space_only) picture_mode_ = 2;
  c.price_adjust = file.Read("PR_INFO", "p_type", "") == kTrue;
  c.stock_uniform = file.Read("PR_INFO", "n_type", "") == kTrue;
  c.taobao_space_only_enabled = c.download_pictures;

  const std::string fall = file.Read("DL_PIC", "fall", "");
  if (fall.empty() || fall == "3") {
    c.failure_choice = 2;
    failure_policy_ = 3;
  } else if (fall == "1" || fall == "2") {
    c.failure_choice = fall == "1" ? 0 : 1;
    failure_policy_ = c.failure_choice + 1;
  }  // any other text leaves both as they are

  c.price_percent = file.Read("PR_INFO", "price", "");
  c.price_decimals = file.Read("PR_INFO", "price_num", "");
  c.stock_value = file.Read("PR_INFO", "num", "");
  for (std::size_t i = 0; i < c.replacements.size(); ++i) {
    c.replacements[i].find = file.Read("REPLACE", kFindKeys[i], "");
  }
  for (std::size_t i = 0; i < c.replacements.size(); ++i) {
    c.replacements[i].replace_with = file.Read("REPLACE", kReplaceKeys[i], "");
  }

  c.package_4x = file.Read("SAVE", "type", "") == "4";
  package_format_ = c.package_4x ? 4 : 5;
}

SaveOutcome Settings::Save(const IniFile& file) {
  std::lock_guard lock(mutex_);
  const SettingsControls& c = controls_;

  std::error_code ignored;  // a folder that cannot be made shows up as a failed write below
  std::filesystem::create_directories(file.path().parent_path(), ignored);

  bool stored = true;
  auto write = [&](const char* section, const char* key, const std::string& value) {
    stored = file.Write(section, key, value) && stored;
  };

  write("DL_PIC", "download", BoolText(c.download_pictures));
  write("DL_PIC", "taobao_only", BoolText(c.taobao_space_only));
  picture_mode_ = c.download_pictures ? 1 : 0;
  if (c.taobao_space_only) picture_mode_ = 2;
  write("PR_INFO", "p_type", BoolText(c.price_adjust));
  write("PR_INFO", "n_type", BoolText(c.stock_uniform));

  if (c.failure_choice < 0 || c.failure_choice >= static_cast<int>(kFailureChoices.size())) {
    return SaveOutcome::kNoFailureChoice;
  }
  write("DL_PIC", "fall", std::to_string(c.failure_choice + 1));
  failure_policy_ = c.failure_choice + 1;

  write("PR_INFO", "price", c.price_percent);
  write("PR_INFO", "price_num", c.price_decimals);
  write("PR_INFO", "num", c.stock_value);
  for (std::size_t i = 0; i < c.replacements.size(); ++i) {
    write("REPLACE", kFindKeys[i], c.replacements[i].find);
  }
  for (std::size_t i = 0; i < c.replacements.size(); ++i) {
    write("REPLACE", kReplaceKeys[i], c.replacements[i].replace_with);
  }

  write("SAVE", "type", c.package_4x ? "4" : "5");
  package_format_ = c.package_4x ? 4 : 5;
  return stored ? SaveOutcome::kSaved : SaveOutcome::kWriteFailed;
}

}  // namespace pelmora

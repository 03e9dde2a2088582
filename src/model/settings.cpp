#include "model/settings.h"

#include <optional>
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

// The stored codes live only here, where options.ini is read and written.
constexpr std::array<FailurePolicy, 3> kPolicyOfChoice = {
    FailurePolicy::kKeep, FailurePolicy::kDelete, FailurePolicy::kRetryThenDelete};
constexpr std::array<const char*, 3> kFallCodeOfChoice = {"1", "2", "3"};
constexpr const char* kType4x = "4";
constexpr const char* kType5x = "5";

PictureMode ModeOf(bool download_pictures, bool taobao_space_only) {
  if (taobao_space_only) return PictureMode::kSpaceOnly;
  return download_pictures ? PictureMode::kAll : PictureMode::kNone;
}

// The drop-down index a "fall" code selects; nothing for a code that selects no entry.
std::optional<int> ChoiceOfFallCode(const std::string& code) {
  if (code.empty()) return 2;
  for (std::size_t i = 0; i < kFallCodeOfChoice.size(); ++i) {
    if (code == kFallCodeOfChoice[i]) return static_cast<int>(i);
  }
  return std::nullopt;
}

bool IsChoice(int choice) {
  return choice >= 0 && choice < static_cast<int>(kFailureChoices.size());
}

}  // namespace

SettingsControls Settings::Controls() const {
  std::lock_guard lock(mutex_);
  return controls_;
}

void Settings::SetControls(const SettingsControls& controls) {
  std::lock_guard lock(mutex_);
  controls_ = controls;
}

PictureMode Settings::picture_mode() const {
  std::lock_guard lock(mutex_);
  return picture_mode_;
}

FailurePolicy Settings::failure_policy() const {
  std::lock_guard lock(mutex_);
  return failure_policy_;
}

PackageFormat Settings::package_format() const {
  std::lock_guard lock(mutex_);
  return package_format_;
}

void Settings::Load(const IniFile& file) {
  // The file is read before the lock is taken: workers reading the options never wait for it.
  SettingsControls read;
  read.download_pictures = file.Read("DL_PIC", "download", kTrue) == kTrue;
  read.taobao_space_only = file.Read("DL_PIC", "taobao_only", "") == kTrue;
  read.price_adjust = file.Read("PR_INFO", "p_type", "") == kTrue;
  read.stock_uniform = file.Read("PR_INFO", "n_type", "") == kTrue;
  read.taobao_space_only_enabled = read.download_pictures;
  const std::optional<int> choice = ChoiceOfFallCode(file.Read("DL_PIC", "fall", ""));
  read.price_percent = file.Read("PR_INFO", "price", "");
  read.price_decimals = file.Read("PR_INFO", "price_num", "");
  read.stock_value = file.Read("PR_INFO", "num", "");
  for (std::size_t i = 0; i < read.replacements.size(); ++i) {
    read.replacements[i].find = file.Read("REPLACE", kFindKeys[i], "");
    read.replacements[i].replace_with = file.Read("REPLACE", kReplaceKeys[i], "");
  }
  read.package_4x = file.Read("SAVE", "type", "") == kType4x;

  std::lock_guard lock(mutex_);
  // A "fall" code that selects no entry leaves the drop-down and the policy as they are.
  read.failure_choice = controls_.failure_choice;
  if (choice) {
    read.failure_choice = *choice;
    failure_policy_ = kPolicyOfChoice[static_cast<std::size_t>(*choice)];
  }
  controls_ = read;
  picture_mode_ = ModeOf(read.download_pictures, read.taobao_space_only);
  package_format_ = read.package_4x ? PackageFormat::k4x : PackageFormat::k5x;
}

SaveOutcome Settings::Save(const IniFile& file) {
  // Copied under the lock and written after it: the file work never holds up a worker.
  const SettingsControls c = Controls();

  // The keys in the order the page stores them; when no failure choice is set, the save stops
  // after the first four, which stay stored.
  std::vector<IniEntry> entries = {
      {"DL_PIC", "download", BoolText(c.download_pictures)},
      {"DL_PIC", "taobao_only", BoolText(c.taobao_space_only)},
      {"PR_INFO", "p_type", BoolText(c.price_adjust)},
      {"PR_INFO", "n_type", BoolText(c.stock_uniform)},
  };
  const bool has_choice = IsChoice(c.failure_choice);
  if (has_choice) {
    entries.push_back(
        {"DL_PIC", "fall", kFallCodeOfChoice[static_cast<std::size_t>(c.failure_choice)]});
    entries.push_back({"PR_INFO", "price", c.price_percent});
    entries.push_back({"PR_INFO", "price_num", c.price_decimals});
    entries.push_back({"PR_INFO", "num", c.stock_value});
    for (std::size_t i = 0; i < c.replacements.size(); ++i) {
      entries.push_back({"REPLACE", kFindKeys[i], c.replacements[i].find});
    }
    for (std::size_t i = 0; i < c.replacements.size(); ++i) {
      entries.push_back({"REPLACE", kReplaceKeys[i], c.replacements[i].replace_with});
    }
    entries.push_back({"SAVE", "type", c.package_4x ? kType4x : kType5x});
  }

  std::error_code ignored;  // a folder that cannot be made shows up as a failed write below
  std::filesystem::create_directories(file.path().parent_path(), ignored);
  const WriteResult written = file.Write(entries);

  {
    std::lock_guard lock(mutex_);
    picture_mode_ = ModeOf(c.download_pictures, c.taobao_space_only);
    if (has_choice) {
      failure_policy_ = kPolicyOfChoice[static_cast<std::size_t>(c.failure_choice)];
      package_format_ = c.package_4x ? PackageFormat::k4x : PackageFormat::k5x;
    }
  }
  if (!has_choice) return SaveOutcome::kNoFailureChoice;
  return written ? SaveOutcome::kSaved : SaveOutcome::kWriteFailed;
}

}  // namespace pelmora

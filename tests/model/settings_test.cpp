#include "model/settings.h"

#include <gtest/gtest.h>

#include "support/temporary_folder.h"
#include "text/encoding.h"

namespace pelmora {
namespace {

using testing::ReadFile;
using testing::TemporaryFolder;
using testing::WriteFile;

class SettingsTest : public ::testing::Test {
 protected:
  std::filesystem::path ini_path() const { return folder_ / "options" / "options.ini"; }
  IniFile ini() const { return IniFile(ini_path()); }
  void WriteOptions(std::string_view utf8) { WriteFile(ini_path(), Utf8ToGbk(utf8)); }

  TemporaryFolder folder_;
  Settings settings_;
};

TEST_F(SettingsTest, NoFileGivesTheDefaults) {
  settings_.Load(ini());
  const SettingsControls c = settings_.Controls();
  EXPECT_TRUE(c.download_pictures);
  EXPECT_FALSE(c.taobao_space_only);
  EXPECT_TRUE(c.taobao_space_only_enabled);
  EXPECT_EQ(c.failure_choice, 2);
  EXPECT_FALSE(c.package_4x);
  EXPECT_EQ(c.price_percent, "");
  EXPECT_EQ(c.price_decimals, "");
  EXPECT_EQ(c.stock_value, "");
  EXPECT_EQ(settings_.picture_mode(), PictureMode::kAll);
  EXPECT_EQ(settings_.failure_policy(), FailurePolicy::kRetryThenDelete);
  EXPECT_EQ(settings_.package_format(), PackageFormat::k5x);
}

TEST_F(SettingsTest, SpaceOnlyWithoutDownloadIsModeTwoAndDisabled) {
  WriteOptions("[DL_PIC]\ndownload=假\ntaobao_only=真\n[SAVE]\ntype=4\n");
  settings_.Load(ini());
  const SettingsControls c = settings_.Controls();
  EXPECT_FALSE(c.download_pictures);
  EXPECT_TRUE(c.taobao_space_only);
  EXPECT_FALSE(c.taobao_space_only_enabled);
  EXPECT_EQ(settings_.picture_mode(), PictureMode::kSpaceOnly);
  EXPECT_TRUE(c.package_4x);
  EXPECT_EQ(settings_.package_format(), PackageFormat::k4x);
}

TEST_F(SettingsTest, FallCodes) {
  struct Case {
    const char* fall;
    int choice;
    FailurePolicy policy;
  };
  // An unknown code leaves both as they were: no entry and policy 0 right after start.
  const Case cases[] = {{"1", 0, FailurePolicy::kKeep},
                        {"2", 1, FailurePolicy::kDelete},
                        {"3", 2, FailurePolicy::kRetryThenDelete},
                        {"", 2, FailurePolicy::kRetryThenDelete},
                        {"7", -1, FailurePolicy::kUnset}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fall);
    WriteOptions(std::string("[DL_PIC]\nfall=") + c.fall + "\n");
    Settings settings;
    settings.Load(ini());
    EXPECT_EQ(settings.Controls().failure_choice, c.choice);
    EXPECT_EQ(settings.failure_policy(), c.policy);
  }
}

TEST_F(SettingsTest, UnknownFallRefusesSaveAfterTheFirstFourKeys) {
  WriteOptions("[DL_PIC]\nfall=7\n");
  settings_.Load(ini());
  EXPECT_EQ(settings_.Save(ini()), SaveOutcome::kNoFailureChoice);
  EXPECT_EQ(ini().Read("DL_PIC", "download"), "真");
  EXPECT_EQ(ini().Read("DL_PIC", "taobao_only"), "假");
  EXPECT_EQ(ini().Read("PR_INFO", "p_type"), "假");
  EXPECT_EQ(ini().Read("PR_INFO", "n_type"), "假");
  EXPECT_EQ(ini().Read("DL_PIC", "fall"), "7");
  EXPECT_EQ(ini().Read("PR_INFO", "price"), std::nullopt);
}

TEST_F(SettingsTest, SaveThenLoadRoundTripsWithCrossedReplacementKeys) {
  SettingsControls c;
  c.download_pictures = false;
  c.taobao_space_only = true;
  c.failure_choice = 0;
  c.price_adjust = true;
  c.price_percent = "120";
  c.price_decimals = "2";
  c.stock_uniform = true;
  c.stock_value = "99";
  c.replacements = {{{"一", "1"}, {"二", "aa"}, {"三", "3"}}};
  c.package_4x = true;
  settings_.SetControls(c);
  EXPECT_EQ(settings_.Save(ini()), SaveOutcome::kSaved);  // the options folder is created
  EXPECT_EQ(settings_.picture_mode(), PictureMode::kSpaceOnly);
  EXPECT_EQ(settings_.failure_policy(), FailurePolicy::kKeep);
  EXPECT_EQ(settings_.package_format(), PackageFormat::k4x);
  EXPECT_NE(ReadFile(ini_path()).find("to3=aa"), std::string::npos);
  EXPECT_EQ(ini().Read("REPLACE", "to2"), "3");
  EXPECT_EQ(ini().Read("REPLACE", "2"), "二");

  Settings loaded;
  loaded.Load(ini());
  c.taobao_space_only_enabled = false;  // Load disables it when downloads are off
  EXPECT_EQ(loaded.Controls(), c);
}

TEST_F(SettingsTest, UnwritableFileIsReported) {
  std::filesystem::create_directories(ini_path());  // a folder where the file should be
  settings_.Load(ini());
  EXPECT_EQ(settings_.Save(ini()), SaveOutcome::kWriteFailed);
}

}  // namespace
}  // namespace pelmora

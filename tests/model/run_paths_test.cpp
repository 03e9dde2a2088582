#include "model/run_paths.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/utf8_path.h"
#include "support/environment.h"
#include "support/platform_rules.h"
#include "support/temporary_folder.h"
#include "support/test_clock.h"

namespace pelmora {
namespace {

using testing::TemporaryFolder;

TEST(RunPaths, DefaultSavePathAndItsTarget) {
  const TestClock clock(2014, 10, 10, 9, 5, 7, 500);
  using testing::Native;
  const std::string path = DefaultSavePath(Utf8Path(Native("/srv/pelmora")), clock);
  EXPECT_EQ(path, Native("/srv/pelmora/csv1412903107.csv"));
  const SaveTarget target = DeriveSaveTarget(path);
  EXPECT_EQ(target.save_folder, Native("/srv/pelmora/"));
  EXPECT_EQ(target.save_base_name, "csv1412903107");
  EXPECT_EQ(DeriveSaveTarget(Native("/a.b/c.d.csv")), (SaveTarget{Native("/a.b/"), "c"}));
  EXPECT_EQ(DeriveSaveTarget("name"), (SaveTarget{"", "name"}));
}

TEST(RunPaths, RunDirectoryRule) {
  TemporaryFolder folder;
  EXPECT_EQ(ResolveRunDirectory(folder / "given", "/nowhere"), folder / "given");
  EXPECT_TRUE(std::filesystem::is_directory(folder / "given"));

  std::filesystem::create_directories(folder / "portable" / "options");
  EXPECT_EQ(ResolveRunDirectory(std::nullopt, folder / "portable"), folder / "portable");

  // Else the user's data folder, as the environment names it.
  const testing::PlatformRules& rules = testing::ThisPlatform();
  testing::SetEnvironment(rules.data_variable, PathUtf8(folder / "用户数据"));
  EXPECT_EQ(ResolveRunDirectory(std::nullopt, folder / "installed"),
            folder / "用户数据" / rules.data_folder);
  testing::UnsetEnvironment(rules.data_variable);

  testing::WriteFile(folder / "file", "x");
  EXPECT_EQ(ResolveRunDirectory(folder / "file", "/"), std::nullopt);
}

}  // namespace
}  // namespace pelmora

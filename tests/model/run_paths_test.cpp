#include "model/run_paths.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/temporary_folder.h"
#include "support/test_clock.h"

namespace pelmora {
namespace {

using testing::TemporaryFolder;

TEST(RunPaths, DefaultSavePathAndItsTarget) {
  const TestClock clock(2014, 10, 10, 9, 5, 7, 500);
  const std::string path = DefaultSavePath("/srv/pelmora", clock);
  EXPECT_EQ(path, "/srv/pelmora/csv1412903107.csv");
  const SaveTarget target = DeriveSaveTarget(path);
  EXPECT_EQ(target.save_folder, "/srv/pelmora/");
  EXPECT_EQ(target.save_base_name, "csv1412903107");
  EXPECT_EQ(DeriveSaveTarget("/a.b/c.d.csv"), (SaveTarget{"/a.b/", "c"}));
  EXPECT_EQ(DeriveSaveTarget("name"), (SaveTarget{"", "name"}));
}

TEST(RunPaths, RunDirectoryRule) {
  TemporaryFolder folder;
  EXPECT_EQ(ResolveRunDirectory(folder / "given", "/nowhere"), folder / "given");
  EXPECT_TRUE(std::filesystem::is_directory(folder / "given"));

  std::filesystem::create_directories(folder / "portable" / "options");
  EXPECT_EQ(ResolveRunDirectory(std::nullopt, folder / "portable"), folder / "portable");

  setenv("XDG_DATA_HOME", (folder / "xdg").c_str(), 1);
  EXPECT_EQ(ResolveRunDirectory(std::nullopt, folder / "installed"), folder / "xdg" / "pelmora");
  unsetenv("XDG_DATA_HOME");

  testing::WriteFile(folder / "file", "x");
  EXPECT_EQ(ResolveRunDirectory(folder / "file", "/"), std::nullopt);
}

}  // namespace
}  // namespace pelmora

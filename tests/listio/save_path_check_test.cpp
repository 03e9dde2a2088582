/*
 * Runs CheckSavePath on real temporary folders, since its answer depends on what exists on disk as
 * well as on the spelling of the path. An accepted path gives the package file and the target for
 * its pictures; a refused one gives a problem code and the exact message for the user. Both tests
 * compare folder snapshots, because a check must leave nothing behind.
 */
#include "listio/save_path_check.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/utf8_path.h"
#include "support/folder_snapshot.h"
#include "support/platform_rules.h"
#include "support/temporary_folder.h"

namespace pelmora {
namespace {

namespace fs = std::filesystem;
using testing::TemporaryFolder;

TEST(CheckSavePath, AUsablePathGivesThePackageAndItsPicturesInOnePlace) {
  TemporaryFolder folder;
  const auto before = testing::FolderSnapshot(folder.path());

  const SavePathCheck plain = CheckSavePath(PathUtf8(folder / "pack.v2.csv"));
  EXPECT_TRUE(plain.ok()) << plain.refusal;
  EXPECT_EQ(plain.package_file, PathUtf8(folder / "pack.v2.csv"));
  // Only the last extension is dropped, so "pack.v2.csv" has the base name "pack.v2". The save
  // folder keeps its closing separator.
  EXPECT_EQ(plain.target,
            (SaveTarget{PathUtf8(folder.path()) + testing::ThisPlatform().separator, "pack.v2"}));

  // A name without any "." is a package of that name, not a file that is its own picture folder.
  const SavePathCheck bare = CheckSavePath(PathUtf8(folder / "pack"));
  EXPECT_TRUE(bare.ok()) << bare.refusal;
  EXPECT_EQ(bare.package_file, PathUtf8(folder / "pack.csv"));
  EXPECT_EQ(bare.target.picture_folder(), PathUtf8(folder / "pack"));

  // The folder was asked to take a file, and left as it was.
  EXPECT_EQ(testing::FolderSnapshot(folder.path()), before);
}

TEST(CheckSavePath, PathsThatCannotTakeAPackageAreRefusedWithAMessage) {
  TemporaryFolder folder;
  fs::create_directories(folder / "out.dir");
  testing::WriteFile(folder / "plain-file", "not a folder");
  const std::string base = PathUtf8(folder.path());
  using testing::Native;
  // Some paths have two faults, which fixes the order of the checks: "/my.dir/pack" and
  // "/😀/pack.csv" also lie in folders that do not exist, yet the bad name and the GBK problem are
  // reported first. A plain file used as the parent counts as a missing folder.
  const struct {
    std::string path;
    SavePathProblem problem;
    std::string refusal;
  } cases[] = {
      {base + Native("/.csv"), SavePathProblem::kBadFileName, "请检查文件名是否正确！"},
      {base + Native("/my.dir/pack"), SavePathProblem::kBadFileName, "请检查文件名是否正确！"},
      {base + Native("/out.dir"), SavePathProblem::kFolder,
       "保存路径是一个文件夹，请选择一个数据包文件名（如 数据包.csv）：" + base +
           Native("/out.dir")},
      {base + Native("/😀/pack.csv"), SavePathProblem::kNotGbk,
       "保存路径中有GBK编码无法表示的字符，数据包中的图片地址将找不到图片，请更换保存路径：" +
           base + Native("/😀/pack.csv")},
      {base + Native("/missing/pack.csv"), SavePathProblem::kFolderMissing,
       "保存路径所在的文件夹不存在，请更换保存路径：" + base + Native("/missing")},
      {base + Native("/plain-file/pack.csv"), SavePathProblem::kFolderMissing,
       "保存路径所在的文件夹不存在，请更换保存路径：" + base + Native("/plain-file")},
  };
  const auto before = testing::FolderSnapshot(folder.path());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const SavePathCheck check = CheckSavePath(c.path);
    EXPECT_EQ(check.problem, c.problem);
    EXPECT_EQ(check.refusal, c.refusal);
    EXPECT_FALSE(check.ok());
  }
  // The missing folders were not created either.
  EXPECT_EQ(testing::FolderSnapshot(folder.path()), before);
}

}  // namespace
}  // namespace pelmora

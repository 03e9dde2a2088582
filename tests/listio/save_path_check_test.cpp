#include "listio/save_path_check.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/child_write.h"
#include "support/folder_snapshot.h"
#include "support/temporary_folder.h"

namespace pelmora {
namespace {

namespace fs = std::filesystem;
using testing::TemporaryFolder;

TEST(CheckSavePath, AUsablePathGivesThePackageAndItsPicturesInOnePlace) {
  TemporaryFolder folder;
  fs::create_directories(folder / "real");
  testing::WriteFile(folder / "real" / "target.csv", "an earlier package");
  fs::create_symlink(folder / "real" / "target.csv", folder / "link.csv");
  const auto before = testing::FolderSnapshot(folder.path());

  const SavePathCheck plain = CheckSavePath((folder / "pack.v2.csv").string());
  EXPECT_TRUE(plain.ok()) << plain.refusal;
  EXPECT_EQ(plain.package_file, (folder / "pack.v2.csv").string());
  EXPECT_EQ(plain.target, (SaveTarget{folder.path().string() + "/", "pack.v2"}));

  // A name without any "." is a package of that name, not a file that is its own picture folder.
  const SavePathCheck bare = CheckSavePath((folder / "pack").string());
  EXPECT_TRUE(bare.ok()) << bare.refusal;
  EXPECT_EQ(bare.package_file, (folder / "pack.csv").string());
  EXPECT_EQ(bare.target.picture_folder(), (folder / "pack").string());

  // A link: the package goes where it points, and its pictures beside that, not beside the link.
  const SavePathCheck linked = CheckSavePath((folder / "link.csv").string());
  EXPECT_TRUE(linked.ok()) << linked.refusal;
  EXPECT_EQ(linked.package_file, (folder / "real" / "target.csv").string());
  EXPECT_EQ(linked.target.picture_folder(), (folder / "real" / "target").string());

  // The folder was asked to take a file, and left as it was.
  EXPECT_EQ(testing::FolderSnapshot(folder.path()), before);
}

TEST(CheckSavePath, PathsThatCannotTakeAPackageAreRefusedWithAMessage) {
  TemporaryFolder folder;
  fs::create_directories(folder / "out.dir");
  testing::WriteFile(folder / "plain-file", "not a folder");
  testing::WriteFile(folder / "real" / "noext", "x");
  fs::create_symlink(folder / "real" / "noext", folder / "link.csv");
  const std::string base = folder.path().string();
  const struct {
    std::string path;
    SavePathProblem problem;
    std::string refusal;
  } cases[] = {
      {base + "/.csv", SavePathProblem::kBadFileName, "请检查文件名是否正确！"},
      {base + "/my.dir/pack", SavePathProblem::kBadFileName, "请检查文件名是否正确！"},
      {base + "/out.dir", SavePathProblem::kFolder,
       "保存路径是一个文件夹，请选择一个数据包文件名（如 数据包.csv）：" + base + "/out.dir"},
      {base + "/link.csv", SavePathProblem::kSameAsPictures,
       "数据包文件没有扩展名，会与它的图片文件夹同名，请选择一个以 .csv 结尾的文件名：" + base +
           "/real/noext"},
      {base + "/😀/pack.csv", SavePathProblem::kNotGbk,
       "保存路径中有GBK编码无法表示的字符，数据包中的图片地址将找不到图片，请更换保存路径：" +
           base + "/😀/pack.csv"},
      {base + "/missing/pack.csv", SavePathProblem::kFolderMissing,
       "保存路径所在的文件夹不存在，请更换保存路径：" + base + "/missing"},
      {base + "/plain-file/pack.csv", SavePathProblem::kFolderMissing,
       "保存路径所在的文件夹不存在，请更换保存路径：" + base + "/plain-file"},
  };
  const auto before = testing::FolderSnapshot(folder.path());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const SavePathCheck check = CheckSavePath(c.path);
    EXPECT_EQ(check.problem, c.problem);
    EXPECT_EQ(check.refusal, c.refusal);
    EXPECT_FALSE(check.ok());
  }
  EXPECT_EQ(testing::FolderSnapshot(folder.path()), before);
}

TEST(CheckSavePath, AFolderThatTakesNoFileIsRefused) {
  TemporaryFolder folder;
  using fs::perms;
  // The user "nobody" may enter the folders and read, and not write in "locked".
  fs::permissions(folder.path(), perms::owner_all | perms::others_read | perms::others_exec);
  fs::create_directories(folder / "locked");
  fs::permissions(folder / "locked",
                  perms::owner_read | perms::owner_exec | perms::others_read | perms::others_exec);
  const std::string path = (folder / "locked" / "pack.csv").string();
  const WriteResult refused = testing::WriteWithoutPrivileges([&] {
    const SavePathCheck check = CheckSavePath(path);
    return WriteResult{check.problem == SavePathProblem::kFolderNotWritable, check.refusal, 0};
  });
  fs::permissions(folder / "locked", perms::owner_all);
  EXPECT_TRUE(refused.ok);
  EXPECT_EQ(refused.reason, "无法在保存路径的文件夹中写入数据包（没有写入权限），请更换保存路径：" +
                                (folder / "locked").string());
}

}  // namespace
}  // namespace pelmora

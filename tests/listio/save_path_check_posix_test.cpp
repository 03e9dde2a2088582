// Save paths through links, and a folder without write permission for a user without
// privileges: links, mode bits and a forked child under another user, which the Windows build
// cannot make (its C++ library makes no links).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/utf8_path.h"
#include "listio/save_path_check.h"
#include "support/child_write.h"
#include "support/folder_snapshot.h"
#include "support/temporary_folder.h"

namespace pelmora {
namespace {

namespace fs = std::filesystem;
using testing::TemporaryFolder;

TEST(CheckSavePath, ALinkTakesThePackageWhereItPoints) {
  TemporaryFolder folder;
  fs::create_directories(folder / "real");
  testing::WriteFile(folder / "real" / "target.csv", "an earlier package");
  fs::create_symlink(folder / "real" / "target.csv", folder / "link.csv");
  const auto before = testing::FolderSnapshot(folder.path());

  // The package goes where the link points, and its pictures beside that, not beside the link.
  const SavePathCheck linked = CheckSavePath(PathUtf8(folder / "link.csv"));
  EXPECT_TRUE(linked.ok()) << linked.refusal;
  EXPECT_EQ(linked.package_file, PathUtf8(folder / "real" / "target.csv"));
  EXPECT_EQ(linked.target.picture_folder(), PathUtf8(folder / "real" / "target"));
  EXPECT_EQ(testing::FolderSnapshot(folder.path()), before);
}

TEST(CheckSavePath, ALinkToAFileWithoutAnExtensionIsRefused) {
  TemporaryFolder folder;
  testing::WriteFile(folder / "real" / "noext", "x");
  fs::create_symlink(folder / "real" / "noext", folder / "link.csv");
  const SavePathCheck check = CheckSavePath(PathUtf8(folder / "link.csv"));
  EXPECT_EQ(check.problem, SavePathProblem::kSameAsPictures);
  EXPECT_EQ(check.refusal,
            "数据包文件没有扩展名，会与它的图片文件夹同名，请选择一个以 .csv 结尾的文件名：" +
                PathUtf8(folder / "real" / "noext"));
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

// The writer under the limits of a Linux process: a full disk (a file size limit), a folder
// without write permission for a user without privileges, links and permission bits. Each is
// made in a forked child or with a mode that Windows has no counterpart for.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/file_writer.h"
#include "support/child_write.h"
#include "support/temporary_folder.h"

namespace pelmora {
namespace {

using testing::ReadFile;
using testing::TemporaryFolder;
using testing::WriteWithoutPrivileges;
using testing::WriteWithSizeLimit;

std::vector<std::string> Names(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(WriteFileAtomically, ReadOnlyFolderReportsPermissionDenied) {
  TemporaryFolder folder;
  testing::WriteFile(folder / "locked" / "list.txt", "old bytes");
  using std::filesystem::perms;
  std::filesystem::permissions(folder / "locked", perms::owner_read | perms::owner_exec |
                                                      perms::group_read | perms::group_exec |
                                                      perms::others_read | perms::others_exec);
  const WriteResult result = WriteWithoutPrivileges(
      [&] { return WriteFileAtomically(folder / "locked" / "list.txt", "new"); });
  std::filesystem::permissions(folder / "locked", perms::owner_all);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.reason, "Permission denied");
  EXPECT_EQ(ReadFile(folder / "locked" / "list.txt"), "old bytes");
  EXPECT_EQ(Names(folder / "locked"), std::vector<std::string>{"list.txt"});
}

TEST(WriteFileAtomically, AFullDiskMidWriteKeepsTheOldFileWhole) {
  TemporaryFolder folder;
  const auto path = folder / "package.csv";
  const std::string old_bytes(3000, 'o');
  testing::WriteFile(path, old_bytes);
  const WriteResult result =
      WriteWithSizeLimit(4096, [&] { return WriteFileAtomically(path, std::string(10000, 'n')); });
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.reason, "File too large");
  EXPECT_EQ(ReadFile(path), old_bytes);
  EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"package.csv"});
}

TEST(WriteFileAtomically, ALinkStaysALinkAndPermissionsStay) {
  TemporaryFolder folder;
  testing::WriteFile(folder / "real" / "options.ini", "old");
  std::filesystem::permissions(folder / "real" / "options.ini",
                               std::filesystem::perms::owner_read |
                                   std::filesystem::perms::owner_write |
                                   std::filesystem::perms::group_read);
  std::filesystem::create_symlink(folder / "real" / "options.ini", folder / "link.ini");

  ASSERT_TRUE(WriteFileAtomically(folder / "link.ini", "new"));
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.ini"));
  EXPECT_EQ(ReadFile(folder / "real" / "options.ini"), "new");
  struct stat status {};
  ASSERT_EQ(stat((folder / "real" / "options.ini").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);

  ASSERT_TRUE(WriteFileAtomically(folder / "link.ini", "own", {.follow_link = false}));
  EXPECT_FALSE(std::filesystem::is_symlink(folder / "link.ini"));
  EXPECT_EQ(ReadFile(folder / "link.ini"), "own");
  EXPECT_EQ(ReadFile(folder / "real" / "options.ini"), "new");
}

TEST(WriteNewFile, AFullDiskLeavesNoPartOfTheFile) {
  TemporaryFolder folder;
  const WriteResult result = WriteWithSizeLimit(
      4096, [&] { return WriteNewFile(folder / "a.tbi", std::string(10000, 'p')); });
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.reason, "File too large");
  EXPECT_TRUE(Names(folder.path()).empty());
}

}  // namespace
}  // namespace pelmora

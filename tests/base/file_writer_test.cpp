#include "base/file_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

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

TEST(WriteFileAtomically, CreatesAndReplacesLeavingNothingBeside) {
  TemporaryFolder folder;
  const auto path = folder / "list.txt";
  ASSERT_TRUE(WriteFileAtomically(path, "first"));
  const WriteResult result = WriteFileAtomically(path, std::string("second\0bytes", 12));
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(result.reason, "");
  EXPECT_EQ(ReadFile(path), std::string("second\0bytes", 12));
  EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"list.txt"});
  ASSERT_TRUE(WriteFileAtomically(path, "", {.sync = false}));
  EXPECT_EQ(ReadFile(path), "");
}

struct FailedWrite {
  const char* name;
  const char* path;  // below the folder; "file" is a regular file there
  const char* reason;
};

class WriteFileAtomicallyFails : public ::testing::TestWithParam<FailedWrite> {};

TEST_P(WriteFileAtomicallyFails, ReportsTheReasonAndLeavesTheFolderAsItWas) {
  TemporaryFolder folder;
  testing::WriteFile(folder / "file", "old bytes");
  const WriteResult result = WriteFileAtomically(folder / GetParam().path, "new bytes");
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.reason, GetParam().reason);
  EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"file"});
  EXPECT_EQ(ReadFile(folder / "file"), "old bytes");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteFileAtomicallyFails,
    ::testing::Values(FailedWrite{"MissingFolder", "no/such/list.txt", "No such file or directory"},
                      // Not even root can write below a regular file.
                      FailedWrite{"FolderIsAFile", "file/list.txt", "Not a directory"}),
    [](const auto& info) { return std::string(info.param.name); });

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

TEST(WriteNewFile, WritesInPlaceAndRefusesANameInUse) {
  TemporaryFolder folder;
  const auto path = folder / "a.tbi";
  ASSERT_TRUE(WriteNewFile(path, "picture"));
  EXPECT_EQ(ReadFile(path), "picture");
  const WriteResult again = WriteNewFile(path, "other");
  EXPECT_FALSE(again.ok);
  EXPECT_EQ(again.reason, "File exists");
  EXPECT_EQ(ReadFile(path), "picture");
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

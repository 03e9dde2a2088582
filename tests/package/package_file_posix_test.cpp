// The package file over permission bits and links, which the Windows build cannot make (its C++
// library makes no links, and Windows files carry no such bits).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/utf8_path.h"
#include "package/package_file.h"
#include "support/temporary_folder.h"
#include "text/encoding.h"

namespace pelmora {
namespace {

using testing::ReadFile;
using testing::TemporaryFolder;
using testing::WriteFile;

TEST(WritePackageTest, AReplacedFileKeepsItsPermissions) {
  TemporaryFolder folder;
  const std::filesystem::path path = folder / "package.csv";
  WriteFile(path, "old");
  using std::filesystem::perms;
  // Owner-only bits are narrower than a new file commonly gets, so a replacement that did not take
  // them over would show in the last check.
  std::filesystem::permissions(path, perms::owner_read | perms::owner_write);
  ASSERT_TRUE(WritePackage("", PackageFormat::k5x, PathUtf8(path)));
  // With no rows the file holds just the header, converted to GBK.
  EXPECT_EQ(ReadFile(path), Utf8ToGbk(PackageHeader(PackageFormat::k5x)));
  EXPECT_EQ(std::filesystem::status(path).permissions(), perms::owner_read | perms::owner_write);
}

TEST(WritePackageTest, ALinkedPathWritesTheFileItPointsAt) {
  TemporaryFolder folder;
  std::filesystem::create_directories(folder / "real");
  const std::filesystem::path target = folder / "real" / "package.csv";
  const std::filesystem::path link = folder / "package.csv";
  WriteFile(target, "old");
  std::filesystem::create_symlink(target, link);
  ASSERT_TRUE(WritePackage("", PackageFormat::k4x, PathUtf8(link)));
  // A writer that renamed its new file over the link itself would leave a plain file here and the
  // old text in the target.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadFile(target), Utf8ToGbk(PackageHeader(PackageFormat::k4x)));
  // Exactly one entry means that no temporary file stayed beside the target.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "real"),
                          std::filesystem::directory_iterator()),
            1);
}

}  // namespace
}  // namespace pelmora

#include "base/file_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/utf8_path.h"
#include "support/system_error_texts.h"
#include "support/temporary_folder.h"

namespace pelmora {
namespace {

using testing::ReadFile;
using testing::SystemError;
using testing::SystemErrorText;
using testing::TemporaryFolder;

std::vector<std::string> Names(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(PathUtf8(entry.path().filename()));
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
  SystemError reason;
};

class WriteFileAtomicallyFails : public ::testing::TestWithParam<FailedWrite> {};

TEST_P(WriteFileAtomicallyFails, ReportsTheReasonAndLeavesTheFolderAsItWas) {
  TemporaryFolder folder;
  testing::WriteFile(folder / "file", "old bytes");
  const WriteResult result = WriteFileAtomically(folder / GetParam().path, "new bytes");
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.reason, SystemErrorText(GetParam().reason));
  EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"file"});
  EXPECT_EQ(ReadFile(folder / "file"), "old bytes");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteFileAtomicallyFails,
    ::testing::Values(FailedWrite{"MissingFolder", "no/such/list.txt", SystemError::kMissingFolder},
                      // Not even root can write below a regular file.
                      FailedWrite{"FolderIsAFile", "file/list.txt", SystemError::kFolderIsAFile}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WriteNewFile, WritesInPlaceAndRefusesANameInUse) {
  TemporaryFolder folder;
  const auto path = folder / "a.tbi";
  ASSERT_TRUE(WriteNewFile(path, "picture"));
  EXPECT_EQ(ReadFile(path), "picture");
  const WriteResult again = WriteNewFile(path, "other");
  EXPECT_FALSE(again.ok);
  EXPECT_EQ(again.reason, SystemErrorText(SystemError::kFileExists));
  EXPECT_EQ(ReadFile(path), "picture");
}

}  // namespace
}  // namespace pelmora

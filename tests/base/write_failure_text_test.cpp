#include "base/write_failure_text.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "support/temporary_folder.h"

namespace pelmora {
namespace {

TEST(WriteFailureText, CommonCausesInOurOwnWordsTheRestAsTheSystemSaysIt) {
  const struct {
    int error_number;
    const char* system_text;
    const char* text;
  } cases[] = {
      {ENOENT, "No such file or directory", "文件夹不存在"},
      {ENOTDIR, "Not a directory", "文件夹不存在"},
      {EACCES, "Permission denied", "没有写入权限"},
      {EPERM, "Operation not permitted", "没有写入权限"},
      {EROFS, "Read-only file system", "没有写入权限"},
      {ENOSPC, "No space left on device", "磁盘空间不足"},
      {EISDIR, "Is a directory", "该位置已有同名的文件夹"},
      {EBUSY, "Device or resource busy", "文件正被其他程序使用"},
      {ETXTBSY, "Text file busy", "文件正被其他程序使用"},
      {EFBIG, "File too large", "File too large"},
      {EIO, "", "Input/output error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.system_text);
    EXPECT_EQ(WriteFailureText(c.error_number, c.system_text), c.text);
  }
}

TEST(WriteFailureText, TellsWhatTheWriterMet) {
  testing::TemporaryFolder folder;
  EXPECT_EQ(WriteFailureText(WriteFileAtomically(folder / "missing" / "list.txt", "x")),
            "文件夹不存在");
  EXPECT_EQ(WriteFailureText(WriteFileAtomically(folder.path(), "x")), "该位置已有同名的文件夹");
}

}  // namespace
}  // namespace pelmora

/*
 * Checks reading and writing of ini files through real files in a temporary folder. Values go in
 * and come out as UTF-8, while the files without a byte-order mark hold GBK, so expected bytes are
 * built with Utf8ToGbk. The single tests cover lookup, placement of new lines, missing files and
 * odd content; the shared table of profile cases then runs reads, writes and a comparison of the
 * whole file.
 */
#include "model/ini_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ini_profile_cases.h"
#include "support/temporary_folder.h"
#include "text/encoding.h"

namespace pelmora {
namespace {

using testing::ReadFile;
using testing::TemporaryFolder;
using testing::WriteFile;

TEST(IniFile, ReadsCaseInsensitiveNamesAndTrimmedGbkValues) {
  TemporaryFolder folder;
  WriteFile(folder / "a.ini", Utf8ToGbk("[dl_pic]\r\n  DOWNLOAD =  真 \r\nfall\r\n"
                                        "[Other]\nkey=[not a section]\n"));
  const IniFile file(folder / "a.ini");
  EXPECT_EQ(file.Read("DL_PIC", "download"), "真");
  // A bracket after the "=" belongs to the value and opens no section.
  EXPECT_EQ(file.Read("other", "KEY"), "[not a section]");
  EXPECT_EQ(file.Read("DL_PIC", "fall"), std::nullopt);  // a line without "=" is no key
  EXPECT_EQ(file.Read("DL_PIC", "key"), std::nullopt);
  EXPECT_EQ(file.Read("missing", "x", "fallback"), "fallback");
  EXPECT_EQ(IniFile(folder / "none.ini").Read("a", "b"), std::nullopt);
}

TEST(IniFile, WritesInPlaceAtSectionEndOrAsNewSectionLeavingOtherLinesAlone) {
  TemporaryFolder folder;
  WriteFile(folder / "a.ini", "; note\n[A]\nx=1\n\n[B]\ny=2\n");
  const IniFile file(folder / "a.ini");
  ASSERT_TRUE(file.Write("a", "X", "9"));
  ASSERT_TRUE(file.Write("A", "z", "3"));
  ASSERT_TRUE(file.Write("C", "w", "中文"));
  // The replaced line takes the caller's spelling of the key, X, and keeps its LF. The added z
  // goes after the last filled line of [A], ahead of the blank one, and like the new section it
  // ends in CR LF.
  EXPECT_EQ(ReadFile(folder / "a.ini"),
            "; note\n[A]\nX=9\nz=3\r\n\n[B]\ny=2\n[C]\r\nw=" + Utf8ToGbk("中文") + "\r\n");
  EXPECT_EQ(file.Read("c", "W"), "中文");
}

TEST(IniFile, AddsAfterALastLineWithoutItsLineFeed) {
  TemporaryFolder folder;
  // The first content stops in the middle of a line, where a header simply appended would become
  // part of the value of x; the second stops after a lone CR.
  for (const std::string ending : {"[A]\nx=1", "x\n\r"}) {
    WriteFile(folder / "a.ini", ending);
    const IniFile file(folder / "a.ini");
    ASSERT_TRUE(file.Write("B", "k", "v"));
    EXPECT_EQ(file.Read("B", "k"), "v") << ending;
  }
}

TEST(IniFile, CreatesTheFileButReportsAMissingFolder) {
  TemporaryFolder folder;
  EXPECT_TRUE(IniFile(folder / "new.ini").Write("S", "k", "v"));
  EXPECT_EQ(ReadFile(folder / "new.ini"), "[S]\r\nk=v\r\n");
  // Write creates a file but no folder, and reports the failure by its return value.
  EXPECT_FALSE(IniFile(folder / "no" / "such.ini").Write("S", "k", "v"));
}

TEST(IniFile, ReadsAndWritesAsTheWindowsProfileFunctions) {
  const std::vector<testing::ProfileCase> cases = testing::ProfileCases();
  TemporaryFolder folder;
  for (const testing::ProfileCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(folder / "options.ini", c.file);
    const IniFile file(folder / "options.ini");
    for (const testing::ExpectedRead& read : c.reads) {
      EXPECT_EQ(file.Read(read.section, read.key), read.value) << read.section << "/" << read.key;
    }
    for (const IniEntry& write : c.writes)
      ASSERT_TRUE(file.Write(write.section, write.key, write.value));
    EXPECT_EQ(ReadFile(folder / "options.ini"), c.written);
    // Each written value must read back as given, so a case can neither write a value whose outer
    // quotes or blanks a read would remove, nor write one key twice with different values.
    for (const IniEntry& write : c.writes) {
      EXPECT_EQ(file.Read(write.section, write.key), write.value)
          << write.section << "/" << write.key;
    }
  }
}

TEST(IniFile, SurvivesHostileContent) {
  TemporaryFolder folder;
  std::string hostile = "[S]\nk=";
  // 10 << 20 is 10,485,760 bytes. The read must return the full length, which a fixed-size buffer
  // would cut short.
  hostile += std::string(10 << 20, 'x');
  hostile += "\n\xff\xfe\x81[\0=\0\n";
  WriteFile(folder / "h.ini", hostile);
  const IniFile file(folder / "h.ini");
  EXPECT_EQ(file.Read("S", "k")->size(), std::size_t{10} << 20);
  EXPECT_TRUE(file.Write("S", "k", "short"));
  EXPECT_EQ(file.Read("s", "k"), "short");
  // An empty file is read as one that lacks the key, just like a file that does not exist.
  WriteFile(folder / "empty.ini", "");
  EXPECT_EQ(IniFile(folder / "empty.ini").Read("S", "k"), std::nullopt);
}

}  // namespace
}  // namespace pelmora

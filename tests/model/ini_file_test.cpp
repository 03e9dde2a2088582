#include "model/ini_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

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
  EXPECT_EQ(ReadFile(folder / "a.ini"),
            "; note\n[A]\nX=9\nz=3\r\n\n[B]\ny=2\n[C]\r\nw=" + Utf8ToGbk("中文") + "\r\n");
  EXPECT_EQ(file.Read("c", "W"), "中文");
}

TEST(IniFile, AddsAfterALastLineWithoutItsLineFeed) {
  TemporaryFolder folder;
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
  EXPECT_FALSE(IniFile(folder / "no" / "such.ini").Write("S", "k", "v"));
}

// UTF-16LE bytes of text that holds characters of the basic plane only.
std::string Utf16Le(std::u16string_view text) {
  std::string bytes;
  for (const char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

struct ExpectedRead {
  const char* section;
  const char* key;
  std::optional<std::string> value;  // UTF-8
};

struct ProfileCase {
  const char* name;
  std::string file;
  std::vector<ExpectedRead> reads;
  std::vector<IniEntry> writes;  // one write each, in order
  std::string written;           // the file after the writes
};

// Each file read and written as the Windows profile functions do it in code page 936.
TEST(IniFile, ReadsAndWritesAsTheWindowsProfileFunctions) {
  const std::string gbk_full_width_space = "\xA1\xA1";  // U+3000
  const std::vector<ProfileCase> cases = {
      {"one pair of quotes is removed",
       Utf8ToGbk("[SAVE]\r\ntype=\"4\"\r\n[DL_PIC]\r\ntaobao_only='真'\r\nodd=\"x'\r\n"
                 "lone=\"\r\nempty=\"\"\r\ntwo=\"\"a\"\"\r\n"),
       {{"SAVE", "type", "4"},
        {"DL_PIC", "taobao_only", "真"},
        {"DL_PIC", "odd", "\"x'"},
        {"DL_PIC", "lone", "\""},
        {"DL_PIC", "empty", ""},
        {"DL_PIC", "two", "\"a\""}},
       {{"SAVE", "type", "5"}},
       Utf8ToGbk("[SAVE]\r\ntype=5\r\n[DL_PIC]\r\ntaobao_only='真'\r\nodd=\"x'\r\n"
                 "lone=\"\r\nempty=\"\"\r\ntwo=\"\"a\"\"\r\n")},
      {"spaces and tabs are trimmed, the full-width space is kept",
       "[REPLACE]\r\n \t1 \t= \t" + gbk_full_width_space + " \t\r\nto1=\t a b \t\r\n" +
           gbk_full_width_space + "k=v\r\n",
       {{"REPLACE", "1", "　"},
        {"REPLACE", "to1", "a b"},
        {"REPLACE", "　k", "v"},
        {"REPLACE", "k", std::nullopt}},
       {{"REPLACE", "to1", "x"}},
       "[REPLACE]\r\n \t1 \t= \t" + gbk_full_width_space + " \t\r\nto1=x\r\n" +
           gbk_full_width_space + "k=v\r\n"},
      {"only the first section of a name counts",
       "[A]\r\nx=1\r\n[B]\r\n[a]\r\nx=2\r\ny=3\r\n",
       {{"A", "x", "1"}, {"a", "y", std::nullopt}},
       {{"A", "y", "4"}, {"a", "x", "9"}},
       "[A]\r\nx=9\r\ny=4\r\n[B]\r\n[a]\r\nx=2\r\ny=3\r\n"},
      {"a section name is trimmed inside its brackets",
       "[ s ]\r\nk=v\r\n[\tt\t]\r\n",
       {{"s", "k", "v"}, {" s ", "k", std::nullopt}},
       {{"S", "n", "1"}, {"t", "m", "2"}},
       "[ s ]\r\nk=v\r\nn=1\r\n[\tt\t]\r\nm=2\r\n"},
      {"a lone CR ends a line",
       "[S]\rk=v\rj=w\n[T]\r\ni=u",
       {{"S", "k", "v"}, {"S", "j", "w"}, {"T", "i", "u"}},
       {{"S", "k", "z"}, {"T", "h", "1"}},
       "[S]\rk=z\rj=w\n[T]\r\ni=u\r\nh=1\r\n"},
      {"a NUL ends the value",
       std::string("[S]\r\nk=ab\0cd\r\nq=\"x\0\"\r\n", 22),
       {{"S", "k", "ab"}, {"S", "q", "\"x"}},
       {{"S", "j", "1"}},
       std::string("[S]\r\nk=ab\0cd\r\nq=\"x\0\"\r\nj=1\r\n", 27)},
      {"UTF-8 with its byte-order mark stays UTF-8",
       "\xEF\xBB\xBF[DL_PIC]\r\ndownload=真\r\n",
       {{"DL_PIC", "download", "真"}},
       {{"DL_PIC", "taobao_only", "假"}, {"SAVE", "type", "4"}},
       "\xEF\xBB\xBF[DL_PIC]\r\ndownload=真\r\ntaobao_only=假\r\n[SAVE]\r\ntype=4\r\n"},
      {"UTF-16LE with its byte-order mark stays UTF-16LE",
       "\xFF\xFE" + Utf16Le(u"[DL_PIC]\r\ndownload=真\r\nfall=\"2\""),
       {{"DL_PIC", "download", "真"}, {"DL_PIC", "fall", "2"}},
       {{"DL_PIC", "download", "假"}, {"REPLACE", "1", "　"}},
       "\xFF\xFE" + Utf16Le(u"[DL_PIC]\r\ndownload=假\r\nfall=\"2\"\r\n[REPLACE]\r\n1=　\r\n")},
      // 真假 in GBK (D5 E6 BC D9) and the GBK full-width space (A1 A1): each byte starts no
      // UTF-8 character there.
      {"with a UTF-8 byte-order mark each byte that is no UTF-8 and each character GBK cannot "
       "hold reads as \"?\"",
       "\xEF\xBB\xBF[REPLACE]\r\n1=\xD5\xE6\xBC\xD9\r\nto1=a\xC3z\xE4\xB8\r\n2=\xA1\xA1\r\n"
       "3=ก真\r\n",
       {{"REPLACE", "1", "????"},
        {"REPLACE", "to1", "a?z??"},
        {"REPLACE", "2", "??"},
        {"REPLACE", "3", "?真"}},
       {{"REPLACE", "to3", "替换"}},
       "\xEF\xBB\xBF[REPLACE]\r\n1=\xD5\xE6\xBC\xD9\r\nto1=a\xC3z\xE4\xB8\r\n2=\xA1\xA1\r\n"
       "3=ก真\r\nto3=替换\r\n"},
      {"with a UTF-16LE byte-order mark each character GBK cannot hold reads as \"?\"",
       "\xFF\xFE" +
           Utf16Le(u"[S]\r\nk=ก真\r\nlone=a" + std::u16string(1, char16_t{0xD800}) + u"b\r\n"),
       {{"S", "k", "?真"}, {"S", "lone", "a?b"}},
       {},
       "\xFF\xFE" +
           Utf16Le(u"[S]\r\nk=ก真\r\nlone=a" + std::u16string(1, char16_t{0xD800}) + u"b\r\n")},
      {"lines not written stay byte for byte, invalid GBK too",
       "; \x81\x20\xFF\n[S]\r\nbad=\x80\xFF\xFE\r\nk=1\r\n\r\n[T]\r\nx=\x81",
       {{"S", "k", "1"}},
       {{"S", "k", "2"}, {"S", "new", "中"}, {"U", "w", "v"}},
       "; \x81\x20\xFF\n[S]\r\nbad=\x80\xFF\xFE\r\nk=2\r\nnew=" + Utf8ToGbk("中") +
           "\r\n\r\n[T]\r\nx=\x81\r\n[U]\r\nw=v\r\n"},
  };
  TemporaryFolder folder;
  for (const ProfileCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(folder / "options.ini", c.file);
    const IniFile file(folder / "options.ini");
    for (const ExpectedRead& read : c.reads) {
      EXPECT_EQ(file.Read(read.section, read.key), read.value) << read.section << "/" << read.key;
    }
    for (const IniEntry& write : c.writes)
      ASSERT_TRUE(file.Write(write.section, write.key, write.value));
    EXPECT_EQ(ReadFile(folder / "options.ini"), c.written);
    for (const IniEntry& write : c.writes) {
      EXPECT_EQ(file.Read(write.section, write.key), write.value)
          << write.section << "/" << write.key;
    }
  }
}

TEST(IniFile, SurvivesHostileContent) {
  TemporaryFolder folder;
  std::string hostile = "[S]\nk=";
  hostile += std::string(10 << 20, 'x');
  hostile += "\n\xff\xfe\x81[\0=\0\n";
  WriteFile(folder / "h.ini", hostile);
  const IniFile file(folder / "h.ini");
  EXPECT_EQ(file.Read("S", "k")->size(), std::size_t{10} << 20);
  EXPECT_TRUE(file.Write("S", "k", "short"));
  EXPECT_EQ(file.Read("s", "k"), "short");
  WriteFile(folder / "empty.ini", "");
  EXPECT_EQ(IniFile(folder / "empty.ini").Read("S", "k"), std::nullopt);
}

}  // namespace
}  // namespace pelmora

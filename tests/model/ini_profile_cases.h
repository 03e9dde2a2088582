/*
 * Builds a table of ini files as raw bytes, each with the values a reader must find, the writes to
 * make and the bytes expected afterwards. File contents are in code page 936 unless a byte-order
 * mark opens them, whereas the names and values passed to or returned by IniFile are UTF-8. A test
 * puts the bytes on disk, checks the reads, and then makes the writes in their order.
 */
#pragma once

// The cases of the profile-file rules, shared by the test of IniFile and, on Windows, the test
// that holds them against the system's own profile functions.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/ini_file.h"
#include "text/encoding.h"

namespace pelmora::testing {

// UTF-16LE bytes of text that holds characters of the basic plane only.
inline std::string Utf16Le(std::u16string_view text) {
  std::string bytes;
  for (const char16_t unit : text) {
    // Low byte first: 真, U+771F, becomes 1F 77. Units are copied without any check, so a lone
    // surrogate such as D800 passes through as 00 D8, which one of the cases needs.
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

struct ExpectedRead {
  // Names as the caller passes them, which may differ from the file in case or in the blanks
  // around them.
  const char* section;
  const char* key;
  // No value means the key must be reported as absent; an empty string means it is there with
  // nothing in it, as for empty="".
  std::optional<std::string> value;  // UTF-8
};

struct ProfileCase {
  // Shown in failure traces. The Windows test also skips one case by the opening words of its
  // name, so rewording that name means changing the test too.
  const char* name;
  // May hold NUL bytes. Such a case passes its length to the string constructor, 22 bytes before
  // the write and 27 after it, since a bare literal would end at the first NUL; changing the text
  // means counting again.
  std::string file;
  std::vector<ExpectedRead> reads;
  std::vector<IniEntry> writes;  // one write each, in order
  // IniFile must match this byte for byte. A replaced line keeps its own ending, so k=v with a
  // lone CR becomes k=z with a lone CR. An added line ends in CR LF, and a last line without an
  // ending gets one first: i=u becomes i=u CR LF h=1 CR LF.
  std::string written;           // the file after the writes
};

// Each file read and written as the Windows profile functions do it in code page 936.
inline std::vector<ProfileCase> ProfileCases() {
  // Neither byte is a space or a tab, so trimming must leave this character alone, both as a value
  // and at the start of a key.
  const std::string gbk_full_width_space = "\xA1\xA1";  // U+3000
  // Some results follow from the order of the steps. One matching pair of quotes goes, so ""a""
  // gives "a", while "x' and a lone quote stay. The value is cut at a NUL before quotes are looked
  // at, so "x NUL " reads as "x with its opening quote. With a repeated section, y=3 in the second
  // [a] is not found and y=4 is added to the first. In the broken UTF-8, C3 before z gives one
  // "?", and E4 B8 without its third byte gives two.
  return {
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
      {"a section name is trimmed inside its brackets, and the names asked for and written",
       "[ s ]\r\nk=v\r\n[\tt\t]\r\n",
       {{"s", "k", "v"}, {" s ", "\tk ", "v"}},
       {{"S", "n", "1"}, {"t", " m\t", "2"}},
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
}

}  // namespace pelmora::testing

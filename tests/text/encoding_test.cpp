/*
 * Checks the conversions between UTF-8 and GBK, the cleaning of broken text and the decoding of
 * web pages. Conversion does not fail on bad input in these cases: toward UTF-8 it puts U+FFFD,
 * toward GBK a question mark. Expected values are written as bytes where the encoding itself is
 * the point.
 */
#include "text/encoding.h"

#include <gtest/gtest.h>

namespace pelmora {
namespace {

TEST(Encoding, RoundTripsChineseThroughGbk) {
  const std::string text = "宝贝名称，价格　€";
  const Bytes gbk = Utf8ToGbk(text);
  EXPECT_EQ(gbk.substr(0, 4), "\xB1\xA6\xB1\xB4");
  EXPECT_EQ(GbkToUtf8(gbk), text);
}

TEST(Encoding, FullWidthSpaceIsA1A1) { EXPECT_EQ(Utf8ToGbk("\u3000"), "\xA1\xA1"); }

TEST(Encoding, InvalidGbkBytesBecomeReplacementCharacters) {
  // The literals are split because a hexadecimal escape would otherwise take the "b" as another
  // digit.
  EXPECT_EQ(GbkToUtf8("a\xFF"
                      "b"),
            "a\uFFFD"
            "b");
  EXPECT_EQ(GbkToUtf8("\xB1"), "\uFFFD");  // a lead byte cut off at the end
  // The explicit length keeps the text beyond the zero byte, which must survive the conversion.
  EXPECT_EQ(GbkToUtf8(std::string("x\0y", 3)), std::string("x\0y", 3));
}

TEST(Encoding, CharactersGbkCannotHoldBecomeQuestionMarks) {
  EXPECT_EQ(Utf8ToGbk("a😀b"), "a?b");
  EXPECT_EQ(Utf8ToGbk("\xC3"
                      "x"),
            "?x");  // not UTF-8 at all
  EXPECT_EQ(KeepGbkCharacters("中😀文"), "中?文");
  EXPECT_EQ(KeepGbkCharacters("plain"), "plain");
}

// The expected length is 0 for whatever is not a complete, well-formed sequence at `at`, including
// a position at the end of the text.
TEST(Encoding, Utf8SequenceLengthTellsWellFormedSequences) {
  struct Case {
    std::string text;
    std::size_t at;
    std::size_t expected;
  };
  const Case cases[] = {
      {"a", 0, 1},
      {"\xC2\xA9", 0, 2},
      {"x\xE4\xB8\xAD", 1, 3},  // counted from `at`
      {"\xF0\x9F\x98\x80", 0, 4},
      {"\xF4\x8F\xBF\xBF", 0, 4},  // U+10FFFF
      {"\xB8\xAD", 0, 0},          // a continuation byte alone
      {"\xC0\xAF", 0, 0},          // overlong two bytes
      {"\xE0\x80\xAF", 0, 0},      // overlong three bytes
      {"\xF0\x80\x80\xAF", 0, 0},  // overlong four bytes
      {"\xED\xA0\x80", 0, 0},      // a UTF-16 surrogate
      {"\xF4\x90\x80\x80", 0, 0},  // beyond U+10FFFF
      {"\xF5\x80\x80\x80", 0, 0},
      {"\xE4\xB8", 0, 0},  // cut off at the end
      {"\xE4\xB8x", 0, 0},
      {"ab", 2, 0},  // past the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    EXPECT_EQ(Utf8SequenceLength(c.text, c.at), c.expected);
  }
}

TEST(Encoding, SanitizeKeepsValidUtf8) {
  EXPECT_EQ(SanitizeUtf8("中文 ok"), "中文 ok");
  // Each byte of the broken sequence gets a replacement of its own: E4 B8 gives two, the
  // three-byte surrogate below three.
  EXPECT_EQ(SanitizeUtf8("a\xE4\xB8"
                         "b"),
            "a\uFFFD\uFFFD"
            "b");
  EXPECT_EQ(SanitizeUtf8("\xED\xA0\x80"), "\uFFFD\uFFFD\uFFFD");  // a UTF-16 surrogate
}

TEST(Encoding, DecodePageFollowsDeclaredCharset) {
  const std::string utf8_page =
      "<html><head><meta charset=\"utf-8\"></head><body>中文</body></html>";
  EXPECT_EQ(DecodePage(utf8_page), utf8_page);
  const std::string gbk_page =
      "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">"
      "</head><body>" +
      Utf8ToGbk("中文") + "</body></html>";
  EXPECT_NE(DecodePage(gbk_page).find("中文"), std::string::npos);
  // A page without a declared charset is expected to be read as GBK.
  EXPECT_EQ(DecodePage(Utf8ToGbk("没有声明")), "没有声明");
}

TEST(Encoding, LargeInputsConvert) {
  std::string text;
  // Seven UTF-8 bytes a round make 1,400,000 bytes, or 1,000,000 in GBK.
  for (int i = 0; i < 200000; ++i) text += "汉字a";
  EXPECT_EQ(GbkToUtf8(Utf8ToGbk(text)), text);
  std::string noise(1 << 20, '\xFF');
  // Each invalid byte becomes U+FFFD, which takes three bytes in UTF-8, so the output is three
  // times as long as the input.
  EXPECT_EQ(GbkToUtf8(noise).size(), noise.size() * 3);
}

}  // namespace
}  // namespace pelmora

/*
 * Checks KeepGbkCharacters against a real conversion to GBK and back, which must give the same
 * text. One test covers the Basic Multilingual Plane in a single string; the other feeds both ways
 * 2000 random mixtures of valid and broken UTF-8.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "text/encoding.h"

namespace pelmora {
namespace {

// Encodes one code point as one to four bytes: U+4E2D becomes E4 B8 AD. Surrogates are not refused
// but encoded as three ill-formed bytes, so callers that want valid text must skip them.
std::string Utf8(char32_t code_point) {
  std::string out;
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    out += static_cast<char>(0xC0 | (code_point >> 6));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    out += static_cast<char>(0xE0 | (code_point >> 12));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code_point >> 18));
    out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
  return out;
}

// The trip through GBK itself, two iconv passes, against which the table is checked.
std::string ThroughGbk(const std::string& text) { return GbkToUtf8(Utf8ToGbk(text)); }

TEST(KeepGbkCharacters, AgreesWithTheConversionOnEveryBmpCharacter) {
  std::string all;
  for (char32_t code_point = 1; code_point < 0x10000; ++code_point) {
    // Surrogates have no valid UTF-8 form. Without them and U+0000, 63487 characters remain.
    if (code_point >= 0xD800 && code_point <= 0xDFFF) continue;
    all += Utf8(code_point);
  }
  EXPECT_EQ(KeepGbkCharacters(all), ThroughGbk(all));
  EXPECT_EQ(KeepGbkCharacters("宝贝 € 😀 한"), "宝贝 € ? ?");
}

TEST(KeepGbkCharacters, AgreesWithTheConversionOnBrokenText) {
  // Random mixtures of characters and stray bytes: truncated, overlong, surrogate and
  // out-of-range sequences must give the same "?" as the conversion.
  std::mt19937 engine(20141010);
  // The engine's fixed seed repeats the same texts on every run with one standard library; another
  // library's distributions may turn the same numbers into different texts.
  std::uniform_int_distribution<int> kind(0, 3);
  std::uniform_int_distribution<int> any_byte(0, 255);
  std::uniform_int_distribution<int> high_byte(0x80, 0xFF);
  std::uniform_int_distribution<char32_t> code_point(0x80, 0x10FFFF);
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    for (int piece = 0; piece < 12; ++piece) {
      switch (kind(engine)) {
        case 0:
          text += static_cast<char>(any_byte(engine));
          break;
        case 1:
          text += static_cast<char>(high_byte(engine));
          break;
        case 2: {
          const char32_t c = code_point(engine);
          // Only this kind adds a character that is sure to be well formed.
          if (c < 0xD800 || c > 0xDFFF) text += Utf8(c);
          break;
        }
        default:
          // Keeps the first two bytes: a two-byte character stays whole, while a longer one is
          // cut, such as E4 B8 from U+4E2D. The next piece may then start in the middle of a
          // sequence.
          text += Utf8(code_point(engine)).substr(0, 2);
          break;
      }
    }
    SCOPED_TRACE(testing::PrintToString(text));
    // Stops at the first difference, with the trace above showing that round's text.
    ASSERT_EQ(KeepGbkCharacters(text), ThroughGbk(text));
  }
}

}  // namespace
}  // namespace pelmora

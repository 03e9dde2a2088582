#include "text/text_cuts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pelmora {
namespace {

struct CutCase {
  std::string text, start, end, expected;
};

TEST(TextBetween, CutsBetweenMarkers) {
  const CutCase cases[] = {
      {"itemId:\"520\",x", "itemId:#引号", "#引号,", "520"},
      {"<TITLE>Shop</Title>", "<title>", "</title>", "Shop"},
      {"value=\"quoted\" rest", "value=#引号", "#引号", "quoted"},
      {"start only, no end", "start", "</end>", ""},
      {"no start here", "<a>", "</a>", ""},
      {"a<b>1</b><b>2</b>", "<b>", "</b>", "1"},
      {"共搜索到<span>123</span>个", "共搜索到<span>", "</span>", "123"},
      {"", "<a>", "</a>", ""},
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TextBetween(c.text, c.start, c.end), c.expected);
  }
}

TEST(TextBetween, HonoursStartPositionAndCase) {
  // The end marker is searched from the same position again, counted in the remainder.
  EXPECT_EQ(TextBetween("..aXbYb", "a", "b", 3), "XbY");
  EXPECT_EQ(TextBetween("<A>x</A>", "<a>", "</a>", 1, LetterCase::kExact), "");
  EXPECT_EQ(TextBetween("<a>x</a>", "<a>", "</a>", 1, LetterCase::kExact), "x");
  EXPECT_EQ(TextBetween("short", "s", "t", 99), "");
}

TEST(TextAfterLast, TakesLastSegment) {
  EXPECT_EQ(TextAfterLast("1/23", "/"), "23");
  EXPECT_EQ(TextAfterLast("a/b/c.htm", "/"), "c.htm");
  EXPECT_EQ(TextAfterLast("none", "/"), "");
  EXPECT_EQ(TextAfterLast("ends/", "/"), "");
  EXPECT_EQ(TextAfterLast("aXbx", "x"), "");
  EXPECT_EQ(TextAfterLast("aXbxc", "X", LetterCase::kIgnore), "c");
}

TEST(CookieBetween, CutsWithExactCase) {
  const CutCase cases[] = {
      {"Set-Cookie: a=1; path=/", "=", ";", "1"},
      {"Set-Cookie: a=1; path=/", "Set-Cookie:", ";", " a=1"},
      {"Set-Cookie: a=1", "=", ";", ""},
      {"Set-Cookie: b=; path=/", "=", ";", ""},
      {"key=value", "=", "", "value"},
      {"key=value", "#", "", ""},
      {"key=value;x", "", ";", "key=value"},
      {"key=value", "", ";", ""},
      {"SET-COOKIE: a=1;", "Set-Cookie:", ";", ""},
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.text + " / " + c.start + " / " + c.end);
    EXPECT_EQ(CookieBetween(c.text, c.start, c.end), c.expected);
  }
}

TEST(Trim, RemovesAsciiAndFullWidthSpacesOnly) {
  EXPECT_EQ(Trim("  a b  "), "a b");
  EXPECT_EQ(Trim("\u3000 x\u3000\u3000"), "x");
  EXPECT_EQ(Trim("\tx\r\n"), "\tx\r\n");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(Trim(""), "");
}

TEST(ReplaceAll, ReplacesEveryOccurrenceExactCase) {
  EXPECT_EQ(ReplaceAll("a&amp;b&amp;c", "&amp;", " "), "a b c");
  EXPECT_EQ(ReplaceAll("AMP;amp;", "amp;", ""), "AMP;");
  EXPECT_EQ(ReplaceAll("aaaa", "aa", "a"), "aa");
  EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
  // A UTF-8 search can never start inside a character: the bytes of 中 contain no "\xB8\xAD".
  EXPECT_EQ(ReplaceAll("中文", "文", "字"), "中字");
}

TEST(ReplaceAllIgnoreCase, FoldsAsciiCase) {
  EXPECT_EQ(ReplaceAllIgnoreCase("HTTP://x http://x", "http://x", "y"), "y y");
}

TEST(FindIgnoreCase, FindsFromPosition) {
  EXPECT_EQ(FindIgnoreCase("abcABC", "abc", 1), 3u);
  EXPECT_EQ(FindIgnoreCase("abc", "d"), std::string::npos);
  EXPECT_EQ(FindIgnoreCase("abc", "abc", 4), std::string::npos);
  EXPECT_TRUE(ContainsIgnoreCase("Some TAOBAO picture", "taobao"));
}

// Every text and needle over a small alphabet, against a search that compares at each position.
TEST(FindIgnoreCase, AgreesWithComparingAtEveryPosition) {
  const auto slow = [](const std::string& text, const std::string& needle, std::size_t from) {
    const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    for (std::size_t at = from; at + needle.size() <= text.size(); ++at) {
      bool same = true;
      for (std::size_t i = 0; i < needle.size() && same; ++i) {
        same = fold(text[at + i]) == fold(needle[i]);
      }
      if (same) return at;
    }
    return needle.empty() && from <= text.size() ? from : std::string::npos;
  };
  // Every word of up to five letters over a small alphabet that holds both cases of one letter.
  const std::string alphabet = "aA1\xE4";
  std::vector<std::string> words = {""};
  for (std::size_t at = 0; words[at].size() < 5; ++at) {
    for (const char c : alphabet) words.push_back(words[at] + c);
  }
  for (const std::string& text : words) {
    for (const std::string& needle : words) {
      if (needle.size() > 2) break;
      for (std::size_t from = 0; from <= text.size() + 1; ++from) {
        ASSERT_EQ(FindIgnoreCase(text, needle, from), slow(text, needle, from))
            << text << " / " << needle << " / " << from;
      }
    }
  }
}

}  // namespace
}  // namespace pelmora

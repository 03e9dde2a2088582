#include "text/regex_helper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pelmora {
namespace {

std::vector<std::string> AllGroups(const RegexHelper& helper, int match, int groups) {
  std::vector<std::string> result;
  for (int group = 1; group <= groups; ++group) result.push_back(helper.SubMatch(match, group));
  return result;
}

TEST(RegexHelper, PicturePatternsGiveTheAddressInGroupOne) {
  struct Case {
    std::string pattern;
    std::string text;
    std::vector<std::string> addresses;
  };
  const std::vector<Case> cases = {
      {"c=\"\"http://(.*?)\"\"(?=[>\\s])",
       "<IMG SRC=\"\"http://img.example/a.jpg\"\" align=\"\"x\"\"><img src=\"\"http://img.example/"
       "b.jpg\"\">\n<img src=\"\"http://img.example/c.jpg\"\"/>",
       {"img.example/a.jpg", "img.example/b.jpg"}},
      {"\\<img\\>http://(.*?)\\<\\/img\\>",
       "<img>http://img.example/1.png</img>\r\n<IMG>http://img.example/2.png</IMG>",
       {"img.example/1.png", "img.example/2.png"}},
      {"background=\"\"http://(.*?)\"\"",
       "<td background=\"\"http://img.example/bg.gif\"\">\n<table Background=\"\"http://"
       "img.example/t.gif\"\">",
       {"img.example/bg.gif", "img.example/t.gif"}},
  };
  RegexHelper helper;
  for (const Case& test_case : cases) {
    SCOPED_TRACE(test_case.pattern);
    ASSERT_TRUE(helper.Compile(test_case.pattern));
    ASSERT_EQ(helper.Execute(test_case.text), static_cast<int>(test_case.addresses.size()));
    for (int i = 1; i <= helper.MatchCount(); ++i) {
      EXPECT_EQ(helper.SubMatch(i, 1), test_case.addresses[static_cast<std::size_t>(i - 1)]);
    }
  }
}

TEST(RegexHelper, CompilingAgainDiscardsTheMatches) {
  RegexHelper helper;
  ASSERT_TRUE(helper.Compile("a"));
  EXPECT_EQ(helper.Execute("aAa"), 3);
  EXPECT_EQ(helper.Match(2), "A");
  ASSERT_TRUE(helper.Compile("b"));
  EXPECT_EQ(helper.MatchCount(), 0);
  EXPECT_EQ(helper.Execute("aaa"), 0);
  EXPECT_EQ(helper.MatchCount(), 0);
}

TEST(RegexHelper, AbsentMatchesAndGroupsAreEmpty) {
  RegexHelper helper;
  EXPECT_EQ(helper.Execute("text"), 0);  // nothing compiled
  EXPECT_FALSE(helper.Compile("(unclosed"));
  EXPECT_EQ(helper.Execute("unclosed"), 0);
  ASSERT_TRUE(helper.Compile("(a)|(b)"));
  ASSERT_EQ(helper.Execute("ab"), 2);
  EXPECT_EQ(AllGroups(helper, 1, 2), (std::vector<std::string>{"a", ""}));
  EXPECT_EQ(AllGroups(helper, 2, 2), (std::vector<std::string>{"", "b"}));
  EXPECT_EQ(helper.SubMatch(1, 3), "");
  EXPECT_EQ(helper.SubMatch(0, 1), "");
  EXPECT_EQ(helper.SubMatch(3, 1), "");
  EXPECT_EQ(helper.Match(3), "");
}

TEST(RegexHelper, OptionsCanBeTurnedOff) {
  RegexHelper helper;
  ASSERT_TRUE(helper.Compile("^a", {.ignore_case = false, .multiline = false, .global = false}));
  EXPECT_EQ(helper.Execute("A\na\na"), 0);
  ASSERT_TRUE(helper.Compile("a", {.ignore_case = false, .global = false}));
  EXPECT_EQ(helper.Execute("A a a"), 1);
  ASSERT_TRUE(helper.Compile("^a", {.ignore_case = true, .multiline = true, .global = true}));
  EXPECT_EQ(helper.Execute("A\na\nb"), 2);
}

TEST(RegexHelper, InvalidUtf8TextIsStillSearched) {
  RegexHelper helper;
  ASSERT_TRUE(helper.Compile("b(.)"));
  ASSERT_EQ(helper.Execute("a\xFF"
                           "b\xFE"),
            1);
  EXPECT_EQ(helper.SubMatch(1, 1), "\uFFFD");
}

TEST(RegexHelper, MatchLimitEndsTheSearchWithTheMatchesSoFar) {
  RegexHelper helper;
  ASSERT_TRUE(helper.Compile("x|(a+)+$"));
  const std::string text = "xx" + std::string(40, 'a') + "!x";
  EXPECT_EQ(helper.Execute(text), 2);
  EXPECT_EQ(helper.Match(2), "x");
}

// Where the dialect keeps the Windows engine's reading rather than the ECMAScript one: "." stops
// only at a line feed, and \s is ASCII white space.
TEST(RegexHelper, DeparturesFromEcmaScript) {
  RegexHelper helper;
  ASSERT_TRUE(helper.Compile("a.b"));
  EXPECT_EQ(helper.Execute("a\rb"), 1);
  ASSERT_TRUE(helper.Compile("a\\sb"));
  EXPECT_EQ(helper.Execute("a\u00A0b a\u3000b"), 0);
}

}  // namespace
}  // namespace pelmora

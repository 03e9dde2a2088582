// The dialect against the ECMAScript engine on the machine, Node.js: a Linux program, which the
// Windows build cannot start. The engine behind both builds is the same PCRE2.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "text/regex_helper.h"

namespace pelmora {
namespace {

// The dialect is checked against the ECMAScript engine on the machine: both must find the same
// matches with the same groups.
struct CrossCheckCase {
  std::string pattern;
  std::string flags;  // "g", "i", "m" as in JavaScript
  std::string text;
};

const std::vector<CrossCheckCase>& CrossCheckCases() {
  static const std::vector<CrossCheckCase> cases = {
      // The picture patterns.
      {"c=\"\"http://(.*?)\"\"(?=[>\\s])", "gim",
       "<img src=\"\"http://a.example/1.jpg\"\" /><IMG SRC=\"\"http://a.example/2.jpg\"\">"
       "src=\"\"http://a.example/3.jpg\"\"y src=\"\"http://a.example/\n4.jpg\"\" "},
      {"\\<img\\>http://(.*?)\\<\\/img\\>", "gim",
       "<img>http://a.example/1.png</img><IMG>http://a.example/2.png</Img>"},
      {"background=\"\"http://(.*?)\"\"", "gim", "<td BACKGROUND=\"\"http://a.example/b.gif\"\">"},
      // Lazy and greedy groups, lookahead.
      {"<(.+?)>", "gim", "<a><b>\n<c>"},
      {"<(.+)>", "gim", "<a><b>\n<c>"},
      {"(\\d+?)(?=0)", "gim", "12300 4500"},
      {"\\d+(?!px|\\d)", "gim", "10px 20em 30"},
      {"(a+?)(b*)", "gim", "aab ab a"},
      // "." and line feeds, "^" and "$" at line breaks.
      {"a.b", "gim", "a\nb a b a.b"},
      {"^(\\w+)$", "gim", "one\ntwo\n\nthree"},
      {"^(\\w+)$", "gi", "one\ntwo"},
      {"(.*)", "gim", "x\ny"},
      // Letter case.
      {"abc", "gim", "ABC aBc abc"},
      {"abc", "gm", "ABC aBc abc"},
      {"äöü", "gim", "ÄÖÜ äöü"},
      {"[a-z]+", "gim", "Hello WORLD"},
      // \s and friends.
      {"a\\s+b", "gim", "a b a\tb a\nb a\r\nb a\fb a\u000Bb ab"},
      {"\\S+", "gim", "  one\ttwo\n"},
      {"\\w+", "gim", "宝贝 item_1 x"},
      // Escaped "<" and "/", Unicode escapes, classes.
      {"\\<\\/a\\>", "gim", "</a></A>"},
      {"\\u5b9d(.)", "gim", "宝贝宝A"},
      {"[^<]+", "gim", "ab<cd<"},
      // Global and non-global, empty matches, unset groups, back references.
      {"x*", "gim", "axxb"},
      {"\\d+", "im", "a1b22"},
      {"(a)|(b)", "gim", "ab"},
      {"(\\w)\\1", "gim", "aabBcd"},
      {"(宝贝)(.)", "gim", "宝贝A宝贝B"},
  };
  return cases;
}

// The text of JSON.stringify for a string.
std::string JsonString(const std::string& text) {
  std::string result = "\"";
  for (char c : text) {
    switch (c) {
      case '"':
        result += "\\\"";
        break;
      case '\\':
        result += "\\\\";
        break;
      case '\b':
        result += "\\b";
        break;
      case '\f':
        result += "\\f";
        break;
      case '\n':
        result += "\\n";
        break;
      case '\r':
        result += "\\r";
        break;
      case '\t':
        result += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
          result += escaped;
        } else {
          result += c;
        }
    }
  }
  return result + "\"";
}

// All matches with all their groups, as JSON.stringify would print them.
std::string OurMatches(const CrossCheckCase& test_case, int groups) {
  RegexHelper helper;
  const auto has = [&](char flag) { return test_case.flags.find(flag) != std::string::npos; };
  if (!helper.Compile(test_case.pattern,
                      {.ignore_case = has('i'), .multiline = has('m'), .global = has('g')}))
    return "compile error";
  std::string result = "[";
  const int count = helper.Execute(test_case.text);
  for (int match = 1; match <= count; ++match) {
    if (match > 1) result += ",";
    result += "[" + JsonString(helper.Match(match));
    for (int group = 1; group <= groups; ++group)
      result += "," + JsonString(helper.SubMatch(match, group));
    result += "]";
  }
  return result + "]";
}

TEST(RegexHelper, AgreesWithNodeJs) {
  if (std::system("command -v node >/dev/null 2>&1") != 0) GTEST_SKIP() << "node is not installed";

  std::string script = "const cases = [";
  for (const CrossCheckCase& test_case : CrossCheckCases()) {
    script += "[" + JsonString(test_case.pattern) + "," + JsonString(test_case.flags) + "," +
              JsonString(test_case.text) + "],";
  }
  script += R"js(];
for (const [pattern, flags, text] of cases) {
  const re = new RegExp(pattern, flags);
  const found = flags.includes('g') ? [...text.matchAll(re)] : [re.exec(text)].filter(Boolean);
  const groups = new RegExp(pattern + '|').exec('').length - 1;
  console.log(groups + ' ' + JSON.stringify(found.map(m => Array.from(m, g => g ?? ''))));
}
)js";
  ASSERT_EQ(setenv("PELMORA_CROSS_CHECK", script.c_str(), 1), 0);
  FILE* node = popen("node -e \"$PELMORA_CROSS_CHECK\"", "r");
  ASSERT_NE(node, nullptr);
  std::string output;
  char buffer[4096];
  for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, node)) > 0;)
    output.append(buffer, read);
  ASSERT_EQ(pclose(node), 0) << output;

  std::size_t line_start = 0;
  for (const CrossCheckCase& test_case : CrossCheckCases()) {
    SCOPED_TRACE(test_case.pattern + " /" + test_case.flags + " on " + JsonString(test_case.text));
    const std::size_t line_end = output.find('\n', line_start);
    ASSERT_NE(line_end, std::string::npos) << "node gave fewer lines than cases";
    const std::string line = output.substr(line_start, line_end - line_start);
    line_start = line_end + 1;
    const std::size_t space = line.find(' ');
    const int groups = std::stoi(line.substr(0, space));
    EXPECT_EQ(OurMatches(test_case, groups), line.substr(space + 1));
  }
}

}  // namespace
}  // namespace pelmora

#include "text/xml_document.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/pattern_matchers.h"

namespace pelmora {
namespace {

struct Query {
  std::string path;
  std::string text;
  int child_count = -1;  // -1: not checked
};

struct LoadCase {
  std::string name;
  std::string data;
  bool loads;
  std::vector<Query> queries;
};

const std::vector<LoadCase>& LoadCases() {
  static const std::vector<LoadCase> cases = {
      {"error answer declared utf-8",
       "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n<error_response><code>27</code>"
       "<msg>Invalid session 无效会话 😀</msg></error_response>",
       true,
       {{"@1/msg", "Invalid session 无效会话 ?"},
        {"@1/code", "27"},
        {"item_get_response/item/title", ""},
        {"error_response", "", 2}}},
      {"item answer",
       "<?xml version=\"1.0\" encoding=\"utf-8\"?><item_get_response><item><title>A</title>"
       "</item></item_get_response>",
       true,
       {{"@1/msg", ""},
        {"item_get_response/item/title", "A"},
        {"@1/@1/@1", "A"},
        {"item/title", ""},
        {"item_get_response/item", "", 1},
        {"@2", ""},
        {"@", ""},
        {"item_get_response/@", ""},
        {"item_get_response/@x", ""},
        {"item_get_response/@#x", ""},
        {"Item_get_response", ""}}},
      {"ids in closing order",
       "<r><s><a>1</a></s><s><a>2</a></s></r>",
       true,
       {{"r/s/a", "1"},
        {"r/@2/a", "2"},
        {"r/@3/a", ""},
        {"r/@0/a", ""},
        {"r", "", 2},
        {"@#1", "1"},
        {"@#3", "2"},
        {"r/@#3", "2"},
        {"@#0/@2/@1", "2"},
        {"@#4", "", 1},
        {"@#5", "", 2},
        {"@#6", ""}}},
      {"entities kept",
       "<a><b>x &amp; y &lt;</b><c v=\"&quot;1&quot;\"/></a>",
       true,
       {{"a/b", "x &amp; y &lt;"}}},
      {"cdata replaces the whole run",
       "<a><d>x<![CDATA[<p>one > two</p>]]>y</d><e>after</e></a>",
       true,
       {{"a/d", "<p>one > two</p>"}, {"a/e", "after"}, {"a", "", 2}}},
      {"several cdata sections",
       "<a><b><![CDATA[1]]></b><c><![CDATA[]]></c><d><![CDATA[ ]]></d><e><![CDATA[3]]></e></a>",
       true,
       {{"a/b", "1"}, {"a/c", ""}, {"a/d", ""}, {"a/e", "3"}}},
      {"cdata never closed runs to the end",
       "<a><b>1</b><c><![CDATA[open <x> ",
       true,
       {{"@1", "1"}}},
      {"blank text", "<a>\r\n  \t<b>  word  </b>\n</a>", true, {{"a", ""}, {"a/b", "  word  "}}},
      {"self-closing child cuts the text",
       "<p>one<br/>two</p>",
       true,
       {{"p", "one", 1}, {"p/br", ""}}},
      {"mismatched end tag", "<a><b>1</c></a>", false, {{"a/b", "", 0}, {"@1", ""}, {"@#1", ""}}},
      {"end tag without an open element", "<a/></a>", false, {{"a", ""}}},
      {"end tag ending in />", "<a></a/>", false, {{"a", ""}}},
      {"piece without >", "<a><b</a>", false, {{"a", ""}}},
      {"attribute without =", "<a b><c>1</c></a>", false, {{"a/c", ""}}},
      {"elements left open", "<a><b>1</b>", true, {{"b", "1"}, {"a", ""}, {"@1", "1"}}},
      {"two top-level self-closing elements", "<a/><b/>", true, {{"b", "", 0}, {"a", ""}}},
      {"non-blank piece before the first <", "junk<a>1</a>", false, {{"a", ""}}},
      {"blank piece before the first <, comments and declarations",
       " \r\n<!DOCTYPE a><?pi x?><a><!-- note -->1</a>",
       true,
       {{"a", ""}}},
      {"end tag name ignores blanks", "<a>1</ a \n>\r\n", true, {{"a", "1"}}},
      {"text after an end tag joins its name", "<a><b>1</b>tail</a>", false, {}},
      {"tab inside a start tag is part of the name", "<a\tx=\"1\">1</a>", false, {}},
      {"a name holding what an end tag drops is never closed", "a>>1</a>", false, {}},
      {"empty data", "", true, {{"@1", ""}, {"@#0", ""}}},
  };
  return cases;
}

TEST(XmlDocument, LoadsAndResolvesPaths) {
  for (const LoadCase& test_case : LoadCases()) {
    SCOPED_TRACE(test_case.name);
    XmlDocument document;
    EXPECT_EQ(document.Load(test_case.data), test_case.loads);
    EXPECT_EQ(document.empty(), !test_case.loads || test_case.data.empty());
    for (const Query& query : test_case.queries) {
      SCOPED_TRACE(query.path);
      EXPECT_EQ(document.GetText(query.path), query.text);
      if (query.child_count >= 0) {
        EXPECT_EQ(document.ChildCount(query.path), query.child_count);
      }
    }
  }
}

TEST(XmlDocument, ElementLeftOpenMakesTheInnerElementTheRoot) {
  XmlDocument document;
  ASSERT_TRUE(document.Load("<a><b><c>1</c></b>"));
  EXPECT_EQ(document.GetText("b/c"), "1");
  EXPECT_EQ(document.ChildCount("b"), 1);
  EXPECT_FALSE(document.Resolves("a"));
}

TEST(XmlDocument, AttributesKeepInnerSpacesAndSingleQuotes) {
  XmlDocument document;
  ASSERT_TRUE(document.Load("<a x = \"1 2\" y='3'\tz\n=\"4\" w=\"&amp;\"><b k=\"v\"/></a>"));
  EXPECT_EQ(document.GetAttribute("a", "x"), "1 2");
  EXPECT_EQ(document.GetAttribute("a", "y"), "'3'\tz=4");
  EXPECT_EQ(document.GetAttribute("a", "w"), "&amp;");
  EXPECT_EQ(document.GetAttribute("a/b", "k"), "v");
  EXPECT_EQ(document.GetAttribute("a", "k"), "");
}

TEST(XmlDocument, ResolvesTellsAbsentFromEmpty) {
  XmlDocument document;
  ASSERT_TRUE(document.Load("<a><b></b></a>"));
  EXPECT_TRUE(document.Resolves("a/b"));
  EXPECT_FALSE(document.Resolves("a/c"));
  EXPECT_EQ(document.ChildCount("a/b"), 0);
}

TEST(XmlDocument, EncodingStep) {
  const std::string chinese = "宝贝";          // UTF-8
  const std::string gbk = "\xB1\xA6\xB1\xB4";  // the same in GBK
  struct Case {
    std::string name;
    std::string declaration;
    std::string body;
    bool force;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"utf-8 stays", "<?xml version=\"1.0\" encoding=\"utf-8\"?>", chinese, false, chinese},
      {"UTF-8 in capitals", "<?xml version=\"1.0\" Encoding = \" UTF-8 \"?>", chinese, false,
       chinese},
      {"gb2312 is decoded", "<?xml version=\"1.0\" encoding=\"gb2312\"?>", gbk, false, chinese},
      {"gbk is decoded", "<?xml version=\"1.0\" encoding=\"GBK\"?>", gbk, false, chinese},
      {"undeclared is decoded", "", gbk, false, chinese},
      {"single quotes are not recognised", "<?xml version='1.0' encoding='utf-8'?>", gbk, false,
       chinese},
      {"force reads undeclared as utf-8", "", chinese, true, chinese},
      {"force reads gbk-declared as utf-8", "<?xml encoding=\"gbk\"?>", chinese, true, chinese},
      {"force leaves gb2312 alone", "<?xml encoding=\"gb2312\"?>", gbk, true, chinese},
      {"invalid utf-8 becomes ?", "<?xml encoding=\"utf-8\"?>",
       "a\xFF"
       "b",
       false, "a?b"},
  };
  for (const Case& test_case : cases) {
    SCOPED_TRACE(test_case.name);
    XmlDocument document;
    ASSERT_TRUE(document.Load(test_case.declaration + "<t>" + test_case.body + "</t>",
                              XmlLoadOptions{.force_conversion = test_case.force}));
    EXPECT_EQ(document.GetText("t"), test_case.expected);
  }
}

TEST(XmlDocument, QuoteAwareSplitKeepsLessThanInsideQuotes) {
  const std::string data = "<a x=\"1<2\"><b>t</b></a>";
  XmlDocument document;
  EXPECT_FALSE(document.Load(data));
  ASSERT_TRUE(document.Load(data, XmlLoadOptions{.quote_aware_split = true}));
  EXPECT_EQ(document.GetText("a/b"), "t");
  // The quote inside the section opens nothing.
  ASSERT_TRUE(document.Load("<a><b><![CDATA[\"]]></b><c>2</c></a>",
                            XmlLoadOptions{.quote_aware_split = true}));
  EXPECT_EQ(document.GetText("a/b"), "\"");
  EXPECT_EQ(document.GetText("a/c"), "2");
}

TEST(XmlDocument, CdataInsideATagStandsForAMarkerNoEndTagSpells) {
  XmlDocument document;
  ASSERT_TRUE(document.Load("<r><a x=\"<![CDATA[1]]>\"/><b><![CDATA[2]]></b></r>"));
  EXPECT_THAT(document.GetAttribute("r/a", "x"), testing::MatchesPattern("@[A-Z]{5},1\\."));
  EXPECT_EQ(document.GetText("r/b"), "2");
  EXPECT_FALSE(document.Load("<a<![CDATA[x]]>>1</a<![CDATA[x]]>>"));
  EXPECT_FALSE(document.Load("<a>1</a<![CDATA[]]>>"));
}

TEST(XmlDocument, MarkerLookalikeTextIsLeftAsFound) {
  // Text that merely looks like a section reference keeps its bytes; only the chosen marker counts.
  XmlDocument document;
  ASSERT_TRUE(document.Load("<a><b>@ABCDE,1.</b><c><![CDATA[z]]></c></a>"));
  EXPECT_EQ(document.GetText("a/b"), "@ABCDE,1.");
  EXPECT_EQ(document.GetText("a/c"), "z");
}

TEST(XmlDocument, EveryLoadStartsAfresh) {
  XmlDocument document;
  ASSERT_TRUE(document.Load("<a><b>1</b></a>"));
  EXPECT_FALSE(document.Load("<a><b>1</c></a>"));
  EXPECT_EQ(document.GetText("a/b"), "");
  ASSERT_TRUE(document.Load("<x><y><![CDATA[2]]></y></x>"));
  EXPECT_EQ(document.GetText("x/y"), "2");
  EXPECT_FALSE(document.Resolves("a"));
}

TEST(XmlDocument, AMovedDocumentKeepsItsNodes) {
  // Short answers included: their text would sit inside the string object itself.
  std::vector<XmlDocument> documents;
  for (int i = 0; i < 20; ++i) {
    const std::string text = std::to_string(i);
    ASSERT_TRUE(documents.emplace_back().Load(i % 2 == 0 ? "<a>" + text + "</a>"
                                                         : "<r><a k=\"" + text + "\">" +
                                                               std::string(100, 'x') + "</a></r>"));
  }
  for (int i = 0; i < 20; ++i) {
    SCOPED_TRACE(i);
    if (i % 2 == 0) {
      EXPECT_EQ(documents[i].GetText("a"), std::to_string(i));
    } else {
      EXPECT_EQ(documents[i].GetAttribute("r/a", "k"), std::to_string(i));
      EXPECT_EQ(documents[i].GetText("r/a"), std::string(100, 'x'));
    }
  }
  XmlDocument moved;
  moved = std::move(documents[0]);
  EXPECT_EQ(moved.GetText("a"), "0");
}

TEST(XmlDocument, DeepAndLongDocumentsLoad) {
  // Nesting and long runs of pieces stay cheap; a quadratic step would make this crawl.
  std::string deep;
  constexpr int kDepth = 100000;
  for (int i = 0; i < kDepth; ++i) deep += "<e>";
  deep += "x";
  for (int i = 0; i < kDepth; ++i) deep += "</e>";
  XmlDocument document;
  ASSERT_TRUE(document.Load(deep));
  EXPECT_EQ(document.GetText("@#1"), "x");
  EXPECT_EQ(document.ChildCount("e"), 1);

  std::string wide = "<r>";
  for (int i = 0; i < kDepth; ++i) wide += "<c a = \"" + std::to_string(i) + "\"/>";
  wide += "</r>";
  ASSERT_TRUE(document.Load(wide));
  EXPECT_EQ(document.ChildCount("r"), kDepth);
}

}  // namespace
}  // namespace pelmora

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "acquire/item_page.h"
#include "acquire/page_text.h"
#include "acquire/perl_regex.h"
#include "acquire/result_summary.h"
#include "acquire/shop_page_parser.h"
#include "text/encoding.h"

namespace pelmora {
namespace {

constexpr std::string_view kHost = "item.example";

std::string Address(std::string_view id) {
  return "http://" + std::string(kHost) + "/item.htm?id=" + std::string(id);
}

std::string ResultPage(std::string_view items) {
  return "<html><body>排序：<a>人气</a>\n" + std::string(items) + "\n共3页 到第<input></body>";
}

std::string OrdinaryItem(std::string_view link, std::string_view title, std::string_view price) {
  return "<a target=\"_blank\" href=\"" + std::string(link) +
         "\" class=\"permalink\" style=\"\">\n" + std::string(title) +
         "\n    </a>\n<s>&yen;</s><strong>" + std::string(price) + "</strong>\n";
}

TEST(ItemRegionTest, RunsFromSortToPageJump) {
  EXPECT_EQ(ItemRegion("head 排序 items 到第 tail 到第"), " items ");
  // Without "排序" the region starts at the beginning.
  EXPECT_EQ(ItemRegion("items 到第 tail"), "items ");
  // Without "到第" after "排序" there is no region at all.
  EXPECT_EQ(ItemRegion("到第 排序 items"), "");
  EXPECT_EQ(ItemRegion(""), "");
}

TEST(ShopPageParserTest, OrdinaryLayoutTakesTheNumberBetweenIdAndAmpersand) {
  ShopPageParser parser{std::string(kHost)};
  const ParsedPage page = parser.Parse(
      ResultPage(OrdinaryItem("http://x/item.htm?id=111&ns=1", "甲 title", "12.50") +
                 // No "&" after the number: no row, but its price still takes the second place.
                 OrdinaryItem("http://x/item.htm?id=222", "乙", "20.00") +
                 OrdinaryItem("http://x/item.htm?ID=333&a=b", "丙", "30.00")));
  EXPECT_EQ(page.shop_template, ShopTemplate::kOrdinary);
  ASSERT_EQ(page.rows.size(), 2u);
  EXPECT_EQ(page.rows[0], (ItemEntry{"甲 title", "12.50", Address("111"), "111"}));
  EXPECT_EQ(page.rows[1], (ItemEntry{"丙", "30.00", Address("333"), "333"}));
}

TEST(ShopPageParserTest, WangpuLayoutWithFewerPricesThanItems) {
  ShopPageParser parser{std::string(kHost)};
  const ParsedPage page = parser.Parse(ResultPage(
      "<A CLASS=\"item-name\" href=\"http://x/item.htm?id=41\" target=\"_blank\">一</a>"
      "<span class=\"c-price\">1.00</span>\n"
      "<a class=\"item-name\" href=\"http://x/item.htm?id=42\" target=\"_blank\">二</a>"));
  EXPECT_EQ(page.shop_template, ShopTemplate::kWangpu);
  ASSERT_EQ(page.rows.size(), 2u);
  EXPECT_EQ(page.rows[0], (ItemEntry{"一", "1.00", Address("41"), "41"}));
  EXPECT_EQ(page.rows[1], (ItemEntry{"二", "", Address("42"), "42"}));
}

TEST(ShopPageParserTest, ShopStreetLayoutTakesTheTitleAttribute) {
  ShopPageParser parser{std::string(kHost)};
  const ParsedPage page = parser.Parse(
      ResultPage("<a title=\"街角 T恤\"  href=\"http://x/item.htm?id=5150\" target=\"_blank\">"
                 "<img></a><p><strong>99.00 元</strong></p>"));
  EXPECT_EQ(page.shop_template, ShopTemplate::kShopStreet);
  ASSERT_EQ(page.rows.size(), 1u);
  EXPECT_EQ(page.rows[0], (ItemEntry{"街角 T恤", "99.00", Address("5150"), "5150"}));
}

TEST(ShopPageParserTest, NewTmallLayoutCutsAtTheFirstAmpersand) {
  ShopPageParser parser{std::string(kHost)};
  const ParsedPage page = parser.Parse(
      ResultPage("<a class=\"item-name\" data-x=\"1\"\n href=\"http://x/item.htm?id=123&rn=x\" "
                 "target=\"_blank\">猫一</a><span class=\"c-price\">5.00</span>\n"
                 "<a class=\"item-name\" data-x=\"2\"\n href=\"http://x/item.htm?id=124\" "
                 "target=\"_blank\">猫二</a><span class=\"c-price\">6.00</span>\n"
                 "<a class=\"item-name\" data-x=\"3\"\n href=\"http://x/item.htm?id=125&a\" "
                 "target=\"_blank\">猫三</a><span class=\"c-price\">7.00</span>\n"));
  EXPECT_EQ(page.shop_template, ShopTemplate::kNewTmall);
  ASSERT_EQ(page.rows.size(), 2u);
  EXPECT_EQ(page.rows[0], (ItemEntry{"猫一", "5.00", Address("123"), "123"}));
  // "124" alone is skipped; the third price still goes to the third match.
  EXPECT_EQ(page.rows[1], (ItemEntry{"猫三", "7.00", Address("125"), "125"}));
}

TEST(ShopPageParserTest, AnItemNumberThatIsNotDigitsNamesNoItem) {
  ShopPageParser parser{std::string(kHost)};
  const ParsedPage page = parser.Parse(ResultPage(
      "<a class=\"item-name\" href=\"http://x/item.htm?id=51||x\" target=\"_blank\">一</a>"
      "<span class=\"c-price\">1.00</span>\n"
      "<a class=\"item-name\" href=\"http://x/item.htm?id= 52\" target=\"_blank\">二</a>"
      "<span class=\"c-price\">2.00</span>\n"
      "<a class=\"item-name\" href=\"http://x/item.htm?id=53\" target=\"_blank\">三</a>"
      "<span class=\"c-price\">3.00</span>"));
  EXPECT_EQ(page.rows, (std::vector<ItemEntry>{{"三", "3.00", Address("53"), "53"}}));
}

TEST(ShopPageParserTest, LayoutsAreTriedInTableOrder) {
  ShopPageParser parser{std::string(kHost)};
  // Both a "旺铺" and a "店铺街" link: the earlier layout wins, the other link is not read.
  const ParsedPage page = parser.Parse(ResultPage(
      "<a title=\"街\"  href=\"http://x/item.htm?id=2\" target=\"_blank\">\n"
      "<a class=\"item-name\" href=\"http://x/item.htm?id=1\" target=\"_blank\">旺</a>"));
  EXPECT_EQ(page.shop_template, ShopTemplate::kWangpu);
  ASSERT_EQ(page.rows.size(), 1u);
  EXPECT_EQ(page.rows[0].item_id, "1");
}

TEST(ShopPageParserTest, PagesWithoutRegionOrLayoutGiveNoRows) {
  ShopPageParser parser{std::string(kHost)};
  const std::string wangpu =
      "<a class=\"item-name\" href=\"http://x/item.htm?id=1\" target=\"_blank\">旺</a>";
  EXPECT_TRUE(parser.Parse("排序 " + wangpu).rows.empty());
  EXPECT_EQ(parser.Parse(wangpu + " 到第").rows.size(), 1u);
  EXPECT_EQ(parser.Parse(ResultPage("<p>nothing here</p>")).shop_template, ShopTemplate::kNone);
  EXPECT_TRUE(parser.Parse("").rows.empty());
}

TEST(ShopPageParserTest, BacktrackingTrapEndsWithoutRows) {
  std::string trap;
  for (int i = 0; i < 3000; ++i) trap += "<a class=\"item-name\" href=\"x id=y id=z ";
  ShopPageParser parser{std::string(kHost)};
  const ParsedPage page = parser.Parse(ResultPage(trap));
  EXPECT_TRUE(page.rows.empty());
}

TEST(PerlPatternTest, IgnoresCaseAndLetsDotCrossLines) {
  Pcre2Pattern regex = PerlPattern("<b>(.*?)</b>");
  ASSERT_TRUE(regex.valid());
  const auto matches = regex.FindAll("<B>one\ntwo</B> <b></b> <b>三</b>");
  ASSERT_EQ(matches.size(), 3u);
  EXPECT_EQ(matches[0][1], "one\ntwo");
  EXPECT_EQ(matches[1][1], "");
  EXPECT_EQ(matches[2][1], "三");
}

TEST(PerlPatternTest, InvalidPatternOrTextFindsSafely) {
  Pcre2Pattern broken = PerlPattern("(unclosed");
  EXPECT_FALSE(broken.valid());
  EXPECT_TRUE(broken.FindAll("unclosed").empty());
  Pcre2Pattern regex = PerlPattern("a(.)c");
  // Bytes that are not UTF-8 are read as replacement characters, not as an error.
  const auto matches = regex.FindAll(
      "a\xFF"
      "c abc");
  ASSERT_EQ(matches.size(), 2u);
  EXPECT_EQ(matches[0][1], "\uFFFD");
  EXPECT_EQ(matches[1][1], "b");
}

TEST(PerlPatternTest, MatchLimitEndsARunawaySearchKeepingEarlierMatches) {
  // Without a limit this pattern tries every split of the run of letters: 2^40 paths.
  Pcre2Pattern regex = PerlPattern("(a+)+b");
  const auto matches = regex.FindAll("ab " + std::string(40, 'a') + "cb");
  ASSERT_EQ(matches.size(), 1u);
  EXPECT_EQ(matches[0][0], "ab");
}

struct ItemPageCase {
  std::string page;
  std::string item_id;
  std::string title;
};

TEST(ReadItemPageTest, CutsNumberAndTitle) {
  const ItemPageCase cases[] = {
      ItemPageCase{"<title>甲</title> itemId:\"11\",", "11", "甲"},
      ItemPageCase{"<title >乙</title> itemId:'22',", "22", "乙"},
      ItemPageCase{"<TITLE> 丙 </TITLE> <input name=\"item_id\" value=\"33\"/>", "33", " 丙 "},
      ItemPageCase{"<title>丁</title> <input id=\"J_itemId\" value='44'/>", "44", "丁"},
      // A blank first try falls through to the next.
      ItemPageCase{"<title>戊</title> itemId:\"  \", itemId:'55',", "55", "戊"},
      // "<title>" finding something blank is not retried with "<title >".
      ItemPageCase{"<title></title><title >x</title> itemId:'6',", "6", "x"},
      ItemPageCase{"<title> </title><title >x</title> itemId:'6',", "6", " "},
      ItemPageCase{"no markers", "", ""}};
  for (const ItemPageCase& c : cases) {
    SCOPED_TRACE(c.page);
    const ItemPageFields fields = ReadItemPage(c.page);
    EXPECT_EQ(fields.item_id, c.item_id);
    EXPECT_EQ(fields.title, c.title);
  }
}

struct SummaryCase {
  std::string page;
  std::string matching;
  std::string count_text;
  bool has_pages;
  int page_count;
};

TEST(ResultSummaryTest, ReadsCountAndPages) {
  const SummaryCase cases[] = {
      SummaryCase{
          "共搜索到<span> 460 </span>个符合条件的商品。<span class=\"page-info\">1/23</span>",
          "460", "23", true, 23},
      SummaryCase{"<b class=\"ui-page-s-len\">1/1</b>", "", "1", true, 1},
      SummaryCase{"<span class=\"page-info\"></span><b class=\"ui-page-s-len\">2/7</b>", "", "7",
                  true, 7},
      SummaryCase{"<span class=\"page-info\">1/0</span>", "", "0", false, 0},
      SummaryCase{"<span class=\"page-info\">12</span>", "", "", false, 0},
      SummaryCase{"<span class=\"page-info\">1/99999999999</span>", "", "99999999999", true,
                  2147483647},
      SummaryCase{"", "", "", false, 0}};
  for (const SummaryCase& c : cases) {
    SCOPED_TRACE(c.page);
    const ResultSummary summary = ReadResultSummary(c.page);
    EXPECT_EQ(summary.matching_items, c.matching);
    EXPECT_EQ(summary.page_count_text, c.count_text);
    EXPECT_EQ(summary.HasPages(), c.has_pages);
    EXPECT_EQ(summary.PageCount(), c.page_count);
  }
}

TEST(PageTextTest, ZeroBytesBecomeSpacesBeforeDecoding) {
  const Bytes gbk = Utf8ToGbk("<html><head><meta charset=\"gbk\"></head>排序") + '\0' + "x";
  EXPECT_EQ(PageText(gbk), "<html><head><meta charset=\"gbk\"></head>排序 x");
  // Undeclared pages are GBK.
  EXPECT_EQ(PageText(Utf8ToGbk("到第")), "到第");
}

TEST(PageTextTest, UtfEightPagesStayUtfEight) {
  const std::string page = std::string("<head><meta charset=\"utf-8\"></head>排序") + '\0' + "到第";
  EXPECT_EQ(PageText(page), "<head><meta charset=\"utf-8\"></head>排序 到第");
}

}  // namespace
}  // namespace pelmora

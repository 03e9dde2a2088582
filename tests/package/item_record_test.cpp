/*
 * Builds item records from small XML answers and checks the field rules by their exact output
 * text. Most tests go through BuildItem, which wraps a few fields into an answer, checks that it
 * parses and hands it to BuildFrom. BuildFrom also takes an answer as it stands, so empty and
 * error answers can be tested. It makes a fresh document, settings and log on each call, which
 * keeps one case from affecting the next.
 */
#include "package/item_record.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "model/memory_activity_log.h"
#include "support/pattern_matchers.h"

namespace pelmora {
namespace {

struct Built {
  ItemRecord record;
  std::vector<std::string> lines;
};

std::string Answer(const std::string& item_fields) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<item_get_response><item>" + item_fields +
         "</item></item_get_response>";
}

Built BuildFrom(const std::string& data, const SettingsControls& controls = {},
                const ItemProgress& progress = {2, 7, 12}) {
  XmlDocument document;
  // The result of Load is not checked here, so the builder runs whatever the answer is, an empty
  // one included.
  document.Load(data);
  Settings settings;
  settings.SetControls(controls);
  MemoryActivityLog log;
  Built built;
  built.record = BuildItemRecord(progress, "1234567", document, settings, log);
  built.lines = log.Lines();
  return built;
}

Built BuildItem(const std::string& item_fields, const SettingsControls& controls = {}) {
  const std::string data = Answer(item_fields);
  XmlDocument check;
  // A typing error in a test's XML would otherwise look like a wrong default in the record; this
  // names the broken text instead.
  EXPECT_TRUE(check.Load(data)) << data;
  return BuildFrom(data, controls);
}

SettingsControls PriceAdjust(const std::string& percent) {
  SettingsControls controls;
  controls.price_adjust = true;
  controls.price_percent = percent;
  controls.price_decimals = "";  // as loaded from a file without the key: every place is kept
  return controls;
}

std::string Sku(const std::string& price, const std::string& quantity, const std::string& outer,
                const std::string& properties) {
  return "<sku><price>" + price + "</price><quantity>" + quantity + "</quantity><outer_id>" +
         outer + "</outer_id><properties>" + properties + "</properties></sku>";
}

struct TextCase {
  std::string input;
  std::string expected;
};

// In a title "&amp;" and the characters * | ? < > each become one space and "&apos;" becomes an
// apostrophe, while "&lt;" and "&gt;" stay as written.
TEST(ItemRecordTest, TitleRule) {
  const std::vector<TextCase> cases = {
      {"Plain title", "Plain title"},
      {"A&amp;B", "A B"},
      {"Tom&amp;amp;Jerry", "Tom Jerry"},  // the "amp;" left by the first step goes too
      {"amp;x amp;", "x "},
      {"it&apos;s", "it's"},
      {"a*b|c?d", "a b c d"},
      {"&lt;new&gt;", "&lt;new&gt;"},
      {"逗号,和\"引号\"", "逗号,和\"引号\""},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(BuildItem("<title>" + c.input + "</title>").record.title, c.expected) << c.input;
  }
  // "<" and ">" reach the rule only through a CDATA section.
  EXPECT_EQ(BuildItem("<title><![CDATA[<b>?</b>]]></title>").record.title, " b   /b ");
}

// Fields are copied as text, with no number or date parsing: "99.00" keeps its zeros and
// seller_cids its outer commas. Of the fields here only property_alias changes, gaining a final
// semicolon.
TEST(ItemRecordTest, FieldsAsRead) {
  const Built built = BuildItem(
      "<cid>50010850</cid><seller_cids>,12,34,</seller_cids><location><state>浙江</state>"
      "<city>杭州</city></location><price>99.00</price><num>321</num><features>f:1</features>"
      "<item_size>bulk:0.2</item_size><item_weight>1.5</item_weight><valid_thru>14</valid_thru>"
      "<ems_fee>20.00</ems_fee><express_fee>10.00</express_fee><post_fee>5.00</post_fee>"
      "<list_time>2014-10-10 09:05:07</list_time><modified>2014-10-11 10:00:00</modified>"
      "<input_pids>20000</input_pids><input_str>自定义</input_str><outer_id>K-1</outer_id>"
      "<property_alias>1627207:28341:黑</property_alias>");
  const ItemRecord& r = built.record;
  EXPECT_EQ(r.item_id, "1234567");
  EXPECT_EQ(r.cid, "50010850");
  EXPECT_EQ(r.seller_cids, ",12,34,");
  EXPECT_EQ(r.state, "浙江");
  EXPECT_EQ(r.city, "杭州");
  EXPECT_EQ(r.price, "99.00");
  EXPECT_EQ(r.num, "321");
  EXPECT_EQ(r.features, "f:1");
  EXPECT_EQ(r.item_size, "bulk:0.2");
  EXPECT_EQ(r.item_weight, "1.5");
  EXPECT_EQ(r.valid_thru, "14");
  EXPECT_EQ(r.ems_fee, "20.00");
  EXPECT_EQ(r.express_fee, "10.00");
  EXPECT_EQ(r.post_fee, "5.00");
  EXPECT_EQ(r.list_time, "2014-10-10 09:05:07");
  EXPECT_EQ(r.modified, "2014-10-11 10:00:00");
  EXPECT_EQ(r.input_pids, "20000");
  EXPECT_EQ(r.input_str, "自定义");
  EXPECT_EQ(r.outer_id, "K-1");
  EXPECT_EQ(r.property_alias, "1627207:28341:黑;");
  EXPECT_EQ(r.pictures, "");
}

// The order of the output is fixed and does not follow the answer, where supplier comes before
// period. An absent field keeps its name with nothing after the colon, and an ASCII comma in a
// value becomes a full-width one.
TEST(ItemRecordTest, FoodSecurityJoinsFourteenFieldsAndReplacesCommas) {
  const Built built = BuildItem(
      "<food_security><contact>0571,888</contact><factory>厂</factory><mix>糖,盐</mix>"
      "<supplier>S</supplier><period>365</period></food_security>");
  EXPECT_EQ(built.record.food_security,
            "contact:0571，888;design_code:;factory:厂;factory_site:;food_additive:;mix:糖，盐;"
            "period:365;plan_storage:;prd_license_no:;product_date_end:;product_date_start:;"
            "stock_date_end:;stock_date_start:;supplier:S;");
}

// The two codes swap with the layout: seller is 2 with package_4x and 1 without, buyer the
// reverse. An empty payer gives 0 in both, and a word that matches neither exactly, "Seller"
// included, passes through unchanged.
TEST(ItemRecordTest, FreightPayerFollowsThe4xButtonAtTheMomentOfUse) {
  struct Case {
    std::string payer;
    bool package_4x;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"seller", true, "2"},      {"seller", false, "1"},  {"buyer", true, "1"},
      {"buyer", false, "2"},      {"", true, "0"},         {"", false, "0"},
      {"Seller", true, "Seller"}, {"both", false, "both"},
  };
  for (const Case& c : cases) {
    SettingsControls controls;
    controls.package_4x = c.package_4x;
    EXPECT_EQ(
        BuildItem("<freight_payer>" + c.payer + "</freight_payer>", controls).record.freight_payer,
        c.expected)
        << c.payer << " 4x=" << c.package_4x;
  }
}

// The semicolon is left out only when the last one in the text is at index 0, as in ";" and
// ";tail". A text that already ends in a semicolon further on gets a second one, and an empty text
// becomes ";".
TEST(ItemRecordTest, PropsGainAFinalSemicolonUnlessTheLastOneIsFirst) {
  const std::vector<TextCase> cases = {
      {"", ";"},
      {"20000:3275069;1627207:28341", "20000:3275069;1627207:28341;"},
      {"20000:3275069;", "20000:3275069;;"},
      {";", ";"},
      {";tail", ";tail"},
      {"no separator", "no separator;"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(BuildItem("<props>" + c.input + "</props>").record.props, c.expected) << c.input;
  }
}

// Both maps compare the exact text. An unknown status passes through, but an unknown warranty
// becomes 0, so "True" and " true" count as no warranty.
TEST(ItemRecordTest, ApproveStatusAndWarrantyMaps) {
  const std::vector<TextCase> statuses = {
      {"", "100"}, {"onsale", "200"}, {"instock", "instock"}, {"OnSale", "OnSale"}};
  for (const TextCase& c : statuses) {
    EXPECT_EQ(BuildItem("<approve_status>" + c.input + "</approve_status>").record.approve_status,
              c.expected)
        << c.input;
  }
  const std::vector<TextCase> warranties = {
      {"true", "1"}, {"false", "0"}, {"", "0"}, {"True", "0"}, {" true", "0"}};
  for (const TextCase& c : warranties) {
    EXPECT_EQ(BuildItem("<has_warranty>" + c.input + "</has_warranty>").record.has_warranty,
              c.expected)
        << c.input;
  }
}

// Each SKU is written as price:quantity:outer_id:properties and a semicolon, and one more
// semicolon closes the list, so a SKU with only the price 7 gives "7:::;;". Leading spaces,
// full-width ones included, go; the trailing space in "p:a " stays.
TEST(ItemRecordTest, SkusListInDocumentOrderTrimmedWithAFinalSemicolon) {
  struct Case {
    std::string name;
    std::string skus;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"none", "", ";"},
      {"empty skus element", "<skus></skus>", ";"},
      {"one", "<skus>" + Sku("10.00", "5", "A1", "1627207:28341") + "</skus>",
       "10.00:5:A1:1627207:28341;;"},
      {"three in order",
       "<skus>" + Sku("1", "1", "A", "p:a") + Sku("2", "2", "B", "p:b") +
           Sku("3", "3", "C", "p:c") + "</skus>",
       "1:1:A:p:a;2:2:B:p:b;3:3:C:p:c;;"},
      {"leading spaces of each part trimmed",
       "<skus>" + Sku("　 1", "1", "A", "p:a ") + Sku("  2", "2", "B", "p:b") + "</skus>",
       "1:1:A:p:a ;2:2:B:p:b;;"},
      {"missing fields", "<skus><sku><price>7</price></sku></skus>", "7:::;;"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BuildItem(c.skus).record.skus, c.expected) << c.name;
  }
}

// The result is price times percent divided by 100, with up to 13 significant digits and no
// padding zeros: 12.50 at 120 is 15. Text after the leading number is ignored, and text without a
// number counts as 0.
TEST(ItemRecordTest, PriceAdjustment) {
  struct Case {
    std::string name;
    std::string price;
    std::string percent;
    std::string expected;
  };
  // 123456789 at 1000000 percent has 13 digits and is written out; ten times that has 14 and
  // switches to the exponent form.
  const std::vector<Case> cases = {
      {"fraction", "9.9", "90", "8.91"},
      {"no decimals added", "12.50", "120", "15"},
      {"half", "100", "50", "50"},
      {"percent not a number", "100", "abc", "0"},
      {"percent with a unit", "100", "80%", "80"},
      {"price with a unit", "12.5元", "100", "12.5"},
      {"empty price", "", "100", "0"},
      {"thirteen digits", "10", "33.333333333333333", "3.333333333333"},
      {"thirteen places written out", "123456789", "1000000", "1234567890000"},
      {"exponent form", "123456789", "10000000", "1.23456789e+13"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BuildItem("<price>" + c.price + "</price>", PriceAdjust(c.percent)).record.price,
              c.expected)
        << c.name;
  }
  EXPECT_EQ(BuildItem("<price>9.9</price>").record.price, "9.9") << "adjustment off";
}

TEST(ItemRecordTest, AdjustedPricesKeepTheChosenDecimals) {
  struct Case {
    std::string price;
    std::string percent;
    std::string decimals;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"9.9", "90", "0", "9"},
      {"9.9", "90", "1", "8.9"},
      {"9.9", "90", "2", "8.91"},
      {"9.9", "90", "6", "8.91"},
      {"267.5", "1", "2", "2.68"},  // 2.675 as written, though its double lies below it
      {"10", "33.333333333333333", "6", "3.333333"},
      {"10", "66.666666666666667", "0", "7"},
      {"12.50", "120", "2", "15"},
      {"99.99", "100", "1", "100"},
      {"9.9", "90", " 1　", "8.9"},  // trimmed of ASCII and full-width spaces
      {"9.9", "90", "01", "8.9"},
      {"9.9", "90", "", "8.91"},
      {"9.9", "90", "x", "8.91"},
      {"9.9", "90", "7", "8.91"},
      {"9.9", "90", "-1", "8.91"},
      {"9.9", "90", "1.0", "8.91"},
      {"9.9", "90", "1 1", "8.91"},
      {"", "100", "2", "0"},
  };
  for (const Case& c : cases) {
    SettingsControls controls = PriceAdjust(c.percent);
    controls.price_decimals = c.decimals;
    const Built built =
        BuildItem("<price>" + c.price + "</price><skus>" + Sku(c.price, "1", "", "p:1") + "</skus>",
                  controls);
    EXPECT_EQ(built.record.price, c.expected) << c.price << " at \"" << c.decimals << "\"";
    EXPECT_EQ(built.record.skus, c.expected + ":1::p:1;;") << c.price << " at " << c.decimals;
  }
  // The decimals take effect only together with price_adjust.
  SettingsControls off;
  off.price_decimals = "1";
  EXPECT_EQ(BuildItem("<price>8.91</price>", off).record.price, "8.91") << "adjustment off";
}

// The pairs run in slot order, each over the whole text: "abcA" turns into "bbcA", "cccA" and then
// "dddA". The title has passed the title rule by then, so a pair for "&amp;" finds nothing there
// but still matches in the descriptions.
TEST(ItemRecordTest, ReplacementsActOnTheCleanedTitleAndBothDescriptions) {
  struct Case {
    std::string name;
    std::array<Replacement, 3> replacements;
    std::string input;  // the title, the description and the mobile description alike
    std::string title;
    std::string desc;
    std::string wireless_desc;
  };
  // In the descriptions, inserted quotes come out doubled and inserted commas full-width, just as
  // those from the answer do; the title keeps them as typed.
  const std::vector<Case> cases = {
      {"none", {}, "红色 T恤", "红色 T恤", "红色 T恤", "红色 T恤"},
      {"every occurrence, exact case",
       {{{"红", "蓝"}}},
       "红色红色 Red",
       "蓝色蓝色 Red",
       "蓝色蓝色 Red",
       "蓝色蓝色 Red"},
      {"pairs in order, each on the result of the one before",
       {{{"a", "b"}, {"b", "c"}, {"c", "d"}}},
       "abcA",
       "dddA",
       "dddA",
       "dddA"},
      {"left to right, not overlapping", {{{"aa", "b"}}}, "aaaaa", "bba", "bba", "bba"},
      {"an empty find text replaces nothing",
       {{{"", "X"}, {"T", ""}, {"", ""}}},
       "T恤 T",
       "恤 ",
       "恤 ",
       "恤 "},
      {"after the cleaning",
       {{{" ", "_"}, {"&amp;", "和"}}},
       "A&amp;B",
       "A_B",  // the title rule turned "&amp;" into the space
       "A和B",
       "A和B"},
      {"quotes and commas as the package holds them",
       {{{"a,b", "\"c\",d"}}},
       "a,b",
       "\"c\",d",
       "\"\"c\"\"，d",
       "\"\"c\"\"，d"},
      {"a picture address, before the picture passes",
       {{{"http://old.example/", "http://new.example/"}}},
       "&lt;img src=&quot;http://old.example/1.jpg&quot;&gt;",
       "&lt;img src=&quot;http://new.example/1.jpg&quot;&gt;",
       "<img src=\"\"http://new.example/1.jpg\"\">",
       "<img src=\"\"http://new.example/1.jpg\"\">"},
  };
  for (const Case& c : cases) {
    SettingsControls controls;
    controls.replacements = c.replacements;
    const std::string field = "<![CDATA[" + c.input + "]]>";
    const Built built = BuildItem("<title>" + field + "</title><desc>" + field +
                                      "</desc><wireless_desc>" + field + "</wireless_desc>",
                                  controls);
    EXPECT_EQ(built.record.title, c.title) << c.name;
    EXPECT_EQ(built.record.desc, c.desc) << c.name;
    EXPECT_EQ(built.record.wireless_desc, c.wireless_desc) << c.name;
  }
}

// Three SKUs with different prices show that no price is adjusted twice: 10 at 50 percent is 5,
// and a second pass would give 2.5.
TEST(ItemRecordTest, SkuPricesAdjustedOnceEach) {
  const Built built =
      BuildItem("<price>100</price><skus>" + Sku("10", "1", "", "p:1") + Sku("20", "2", "", "p:2") +
                    Sku("30", "3", "", "p:3") + "</skus>",
                PriceAdjust("50"));
  EXPECT_EQ(built.record.skus, "5:1::p:1;10:2::p:2;15:3::p:3;;");
  EXPECT_EQ(built.record.price, "50");
}

TEST(ItemRecordTest, ItemWithoutSkusStillHasItsPriceAdjusted) {
  const Built built = BuildItem("<price>80</price>", PriceAdjust("25"));
  EXPECT_EQ(built.record.price, "20");
  EXPECT_EQ(built.record.skus, ";");
}

// The stock value replaces the quantity of each SKU, while the item's num keeps the 37 from the
// answer.
TEST(ItemRecordTest, UniformStockReplacesSkuQuantitiesButNotNum) {
  for (const std::string stock : {"100", "0100"}) {  // the text as typed, not a number
    SettingsControls controls;
    controls.stock_uniform = true;
    controls.stock_value = stock;
    const Built built = BuildItem(
        "<num>37</num><skus>" + Sku("1", "5", "", "p:1") + Sku("2", "9", "", "p:2") + "</skus>",
        controls);
    EXPECT_EQ(built.record.skus, "1:" + stock + "::p:1;2:" + stock + "::p:2;;");
    EXPECT_EQ(built.record.num, "37");
  }
}

// The document is parsed once and built twice with a settings change in between, so the second
// record differs only through options read during its own build. 10 at 33.3 percent is 3.33, and
// one decimal makes it 3.3.
TEST(ItemRecordTest, OptionsAreReadWhenTheItemIsBuilt) {
  const std::string data = Answer(
      "<title>旧</title><price>10</price><freight_payer>seller</freight_payer><desc>旧</desc>");
  XmlDocument document;
  ASSERT_TRUE(document.Load(data));
  Settings settings;
  MemoryActivityLog log;
  const ItemRecord before = BuildItemRecord({1, 1, 1}, "1", document, settings, log);
  EXPECT_EQ(before.price, "10");
  EXPECT_EQ(before.title, "旧");
  SettingsControls controls = PriceAdjust("33.3");
  controls.price_decimals = "1";
  controls.package_4x = true;
  controls.replacements[2] = {"旧", "新"};
  settings.SetControls(controls);
  const ItemRecord after = BuildItemRecord({1, 1, 1}, "1", document, settings, log);
  EXPECT_EQ(after.price, "3.3");
  EXPECT_EQ(after.freight_payer, "2");
  EXPECT_EQ(after.title, "新");
  EXPECT_EQ(after.desc, "新");
}

// Line ends are treated unevenly: CR LF and a lone LF are removed, a lone CR stays. Quotes are
// doubled whether they come raw or as "&quot;". Symbol entities such as "&amp;deg;" are decoded,
// but "&amp;amp;" and "&amp;quot;" stay as written.
TEST(ItemRecordTest, DescriptionRule) {
  const std::vector<TextCase> cases = {
      {"&lt;img src=&quot;http://a/b.jpg&quot;&gt;", "<img src=\"\"http://a/b.jpg\"\">"},
      {"a,b", "a，b"},
      {"x&amp;nbsp;y", "x y"},
      {"&amp;ldquo;引&amp;rdquo;&amp;hellip;&amp;mdash;", "“引”…—"},
      {"1\r\n2\r3\n4", "12\r34"},
      {"&amp;plusmn;&amp;Phi;&amp;times;&amp;deg;", "±Φ×°"},
      {"http://a/b.jpg_.webp end", "http://a/b.jpg end"},
      {"&amp;amp; &amp;quot;", "&amp;amp; &amp;quot;"},
      // A raw quote is doubled, the pair from "&quot;" is not doubled again.
      {"say \"hi\" &quot;", "say \"\"hi\"\" \"\""},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(BuildItem("<desc>" + c.input + "</desc>").record.desc, c.expected) << c.input;
  }
}

// Fewer steps run here than for the description: a lone CR and a lone LF stay, the "_.webp" ending
// is kept, and "&amp;deg;" and "&amp;times;" are not decoded.
TEST(ItemRecordTest, MobileDescriptionStopsAfterCrLf) {
  const std::vector<TextCase> cases = {
      {"&lt;img&gt;http://a/b.jpg_.webp&lt;/img&gt;", "<img>http://a/b.jpg_.webp</img>"},
      {"1\r\n2\r3\n4", "12\r3\n4"},
      {"&quot;a,b&quot; \"c\"", "\"\"a，b\"\" \"\"c\"\""},
      {"&amp;nbsp;&amp;mdash;&amp;deg;&amp;times;", " —&amp;deg;&amp;times;"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(BuildItem("<wireless_desc>" + c.input + "</wireless_desc>").record.wireless_desc,
              c.expected)
        << c.input;
  }
}

// Only the pictures the job stores may be local: a local reference the answer brings is gone
// before the pictures are downloaded.
TEST(ItemRecordTest, LocalReferencesFromTheAnswerAreRemoved) {
  // A reference runs from "file:", in either case, up to a quote, ">" or space. "profile:" is
  // kept, since its "file:" does not start a word. The four quotes in the first results are the
  // two attribute quotes, doubled, with nothing between them.
  const std::vector<TextCase> desc_cases = {
      {"&lt;img src=&quot;file:///etc/passwd&quot;&gt;", "<img src=\"\"\"\">"},
      {"&lt;td background=&quot;FILE:///home/u/.ssh/id_rsa&quot;&gt;", "<td background=\"\"\"\">"},
      {"&lt;img src=file:etc/passwd&gt;x", "<img src=>x"},
      {"see file://c:/boot.ini and my profile: http://a/b.jpg",
       "see  and my profile: http://a/b.jpg"},
  };
  for (const TextCase& c : desc_cases) {
    EXPECT_EQ(BuildItem("<desc>" + c.input + "</desc>").record.desc, c.expected) << c.input;
  }
  // Inside an img element only a web address stays: http or https in either case, with a leading
  // space allowed. An img without a closing tag is left as it is, and a "file:" reference goes
  // outside img too.
  const std::vector<TextCase> mobile_cases = {
      {"&lt;img&gt;/etc/passwd&lt;/img&gt;&lt;img&gt;http://a/b.jpg&lt;/img&gt;",
       "<img></img><img>http://a/b.jpg</img>"},
      {"&lt;IMG&gt;file:///etc/passwd&lt;/IMG&gt;&lt;img&gt; HTTPS://a/c.png&lt;/img&gt;",
       "<IMG></IMG><img> HTTPS://a/c.png</img>"},
      {"&lt;img&gt;C:\\Users\\a.jpg&lt;/img&gt;&lt;txt&gt;file:x&lt;/txt&gt;",
       "<img></img><txt></txt>"},
      {"&lt;img&gt;never closed", "<img>never closed"},
  };
  for (const TextCase& c : mobile_cases) {
    EXPECT_EQ(BuildItem("<wireless_desc>" + c.input + "</wireless_desc>").record.wireless_desc,
              c.expected)
        << c.input;
  }
}

// BuildFrom's default progress {2, 7, 12} shows up as thread 2 and item 7 of 12. The spacing
// differs between the first two and the last two lines and is compared exactly.
TEST(ItemRecordTest, WritesTheFourRecordLines) {
  const Built built = BuildItem("<title>t</title>");
  const std::vector<std::string> expected = {
      "线程：2  开始获取 第：7/12 个宝贝   基本信息！\r\n",
      "线程：2  获取成功 第：7/12 个宝贝   基本信息！\r\n",
      "线程：2  开始获取 第：7/12  个宝贝   描述信息！\r\n",
      "线程：2  成功获取 第：7/12  个宝贝   描述信息！\r\n",
  };
  ASSERT_EQ(built.lines.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const std::string& line = built.lines[i];
    // This keeps the subtraction below from wrapping around, and demands some text before the
    // message.
    ASSERT_GT(line.size(), expected[i].size());
    EXPECT_EQ(line.substr(line.size() - expected[i].size()), expected[i]);
    // The time may stop at the day, hour or minute, but a later part appears only after the
    // earlier one.
    EXPECT_THAT(
        line.substr(0, line.size() - expected[i].size()),
        testing::MatchesPattern("[0-9]+年[0-9]+月[0-9]+日([0-9]+时([0-9]+分([0-9]+秒)?)?)?"));
  }
}

// Neither answer has an item, so the rules run on empty text: that yields 100 for the status, 0
// for the warranty and a lone semicolon for the lists. The price is 0 and not empty because
// PriceAdjust switches the adjustment on.
TEST(ItemRecordTest, EmptyAndErrorAnswersGiveTheDefaults) {
  const std::vector<std::string> answers = {
      "",
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><error_response><code>7</code>"
      "<msg>App Call Limited</msg></error_response>",
  };
  for (const std::string& data : answers) {
    const Built built = BuildFrom(data, PriceAdjust("90"));
    // Comparing whole records also covers the fields not set here, which must keep their initial
    // values.
    ItemRecord expected;
    expected.item_id = "1234567";
    expected.food_security =
        "contact:;design_code:;factory:;factory_site:;food_additive:;mix:;period:;plan_storage:;"
        "prd_license_no:;product_date_end:;product_date_start:;stock_date_end:;stock_date_start:;"
        "supplier:;";
    expected.freight_payer = "0";
    expected.props = ";";
    expected.approve_status = "100";
    expected.has_warranty = "0";
    expected.skus = ";";
    expected.property_alias = ";";
    expected.price = "0";
    EXPECT_EQ(built.record, expected) << data;
    // The four lines are logged even when the answer holds no item.
    EXPECT_EQ(built.lines.size(), 4U);
  }
}

}  // namespace
}  // namespace pelmora

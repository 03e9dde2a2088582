/*
 * Pins the package file at three levels: the header text, single formatted rows and the bytes on
 * disk. Rows carry a placeholder where the file has a quote, so the row tests first swap it for a
 * real quote and then parse the result as CSV. Columns are found by header name or by a marker
 * value, not by fixed numbers. The write tests compare whole files with golden ones, check GBK
 * text and CRLF line ends, and make sure that neither a replaced nor a refused target leaves a
 * stray file behind.
 */
#include "package/package_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/utf8_path.h"
#include "csv_fields.h"
#include "support/temporary_folder.h"
#include "text/encoding.h"
#include "text/text_cuts.h"

namespace pelmora {
namespace {

using testing::CsvFields;
using testing::ReadFile;
using testing::TemporaryFolder;
using testing::WriteFile;

const char* Name(PackageFormat layout) { return layout == PackageFormat::k4x ? "4.x" : "5.x"; }

constexpr std::string_view kTmallHost = "detail.tmall.com";

std::filesystem::path DataFile(const std::string& name) {
  // The build has to define PELMORA_TEST_DATA_DIR for this file to compile.
  return std::filesystem::path(PELMORA_TEST_DATA_DIR) / "package" / name;
}

// The golden file test formats this same record, so changing a value here also means changing the
// golden rows. Most values differ from one another, which lets a swapped column show up.
ItemRecord SampleRecord() {
  ItemRecord r;
  // The title holds raw quotes, which FormatRow has to double.
  r.title = "T \"1\"";
  r.cid = "50010850";
  r.seller_cids = ",12,";
  r.state = "浙江";
  r.city = "杭州";
  r.price = "99";
  r.num = "5";
  r.features = "f";
  r.item_size = "s";
  r.item_weight = "w";
  r.food_security = "food:1;";
  r.valid_thru = "14";
  r.freight_payer = "2";
  r.ems_fee = "20";
  r.express_fee = "10";
  r.post_fee = "5";
  r.list_time = "LT";
  r.props = "p:1;";
  r.modified = "M";
  r.approve_status = "200";
  r.has_warranty = "1";
  r.skus = "1:2::p:1;;";
  r.input_pids = "IP";
  r.input_str = "IS";
  r.outer_id = "O";
  r.property_alias = "pa;";
  // Unlike the title, the description comes with its quotes already doubled. FormatRow must not
  // double them again: src=""x"" is read back as src="x".
  r.desc = "<img src=\"\"x\"\">，";
  r.wireless_desc = "WD";
  r.item_id = "42";
  r.pictures = "abc:0:0:|;";
  return r;
}

// The row as the package file holds it, read back as one CSV record.
std::vector<std::string> ParsedRow(const ItemRecord& record, PackageFormat layout) {
  const std::string row = FormatRow(record, layout, kTmallHost);
  EXPECT_TRUE(row.ends_with("\r\n"));
  // The swap gives the row the quotes it has in the written file; the parser knows nothing of the
  // placeholder.
  return CsvFields(ReplaceAll(row, kQuotePlaceholder, "\""));
}

std::vector<std::string> HeaderNames(PackageFormat layout) {
  const std::string header = PackageHeader(layout);
  // The search starts at size - 3 so that it misses the header's own final CRLF at size - 2. In
  // the 4.x header no other line break is left and the names start at 0; in the 5.x header it
  // finds the end of the second line, and the third line's names start two bytes later.
  const std::size_t last_line = header.rfind("\r\n", header.size() - 3);
  const std::size_t start = last_line == std::string::npos ? 0 : last_line + 2;
  // The two bytes taken off are the final CRLF, which would otherwise end up in the last name.
  return CsvFields(header.substr(start, header.size() - 2 - start));
}

TEST(PackageHeaderTest, FourXIsOneLineOf46NamesWithAFinalSpace) {
  const std::string header = PackageHeader(PackageFormat::k4x);
  EXPECT_TRUE(header.starts_with("宝贝名称,宝贝类目,店铺类目,"));
  EXPECT_TRUE(header.ends_with(",数字ID,宝贝链接 \r\n"));
  // The first CRLF is also the last one, so the header is a single line.
  EXPECT_EQ(header.find("\r\n"), header.size() - 2);
  EXPECT_EQ(HeaderNames(PackageFormat::k4x).size(), 46U);
}

TEST(PackageHeaderTest, FiveXIsThreeLinesOf48Fields) {
  const std::string header = PackageHeader(PackageFormat::k5x);
  // Forty-seven commas after the version text make 48 fields, as many as in the two lines of
  // names.
  const std::string version = "version 1.00" + std::string(47, ',') + "\r\n";
  ASSERT_TRUE(header.starts_with(version));
  // Cuts out the second line, from the end of the version line up to the next CRLF.
  const std::string names =
      header.substr(version.size(), header.find("\r\n", version.size()) - version.size());
  EXPECT_TRUE(names.starts_with("title,cid,seller_cids,stuff_status,"));
  EXPECT_TRUE(names.ends_with(",item_size,item_weight,wireless_desc"));
  EXPECT_EQ(CsvFields(names).size(), 48U);
  EXPECT_EQ(HeaderNames(PackageFormat::k5x).size(), 48U);
  EXPECT_TRUE(header.ends_with(",物流体积,物流重量,无线详情\r\n"));
}

TEST(FormatRowTest, ColumnCountsMatchTheHeaders) {
  for (const PackageFormat layout : {PackageFormat::k4x, PackageFormat::k5x}) {
    EXPECT_EQ(ParsedRow(SampleRecord(), layout).size(), HeaderNames(layout).size()) << Name(layout);
    // An empty record must still fill every column, since a value left out together with its comma
    // would shift the rest.
    EXPECT_EQ(ParsedRow(ItemRecord{}, layout).size(), HeaderNames(layout).size()) << Name(layout);
  }
}

TEST(FormatRowTest, ColumnsUnderTheirHeaders) {
  struct Case {
    std::string header;
    std::string in_4x;  // "-" when the layout has no such column
    std::string in_5x;
  };
  // Some pairs differ between the layouts although the record is the same: 新旧程度 is 0 or 1 by
  // layout, and 销售属性别名 gains a second semicolon in 4.x only.
  const std::vector<Case> cases = {
      {"宝贝名称", "T \"1\"", "T \"1\""},
      {"新旧程度", "0", "1"},
      {"出售方式", "1", "1"},
      {"发票", "0", "0"},
      {"放入仓库", "0", "1"},
      {"橱窗推荐", "1", "0"},
      {"上传状态", "200", "200"},
      {"宝贝描述", "<img src=\"x\">，", "<img src=\"x\">，"},
      {"新图片", "abc:0:0:|;", "abc:0:0:|;"},
      {"视频", "", ""},
      {"销售属性别名", "pa;;", "pa;"},
      {"宝贝编号", "42", "-"},
      {"数字ID", "42", "42"},
      {"宝贝链接", "http://detail.tmall.com/item.htm?id=42&", "-"},
      {"食品专项", "-", "food:1;"},
      {"无线详情", "-", "WD"},
      {"平邮", "5", "5"},
      {"EMS", "20", "20"},
      {"快递", "10", "10"},
  };
  for (const PackageFormat layout : {PackageFormat::k4x, PackageFormat::k5x}) {
    std::vector<std::string> names = HeaderNames(layout);
    // The last 4.x header name ends in a space, so 宝贝链接 would not be found without the trim.
    names.back() = Trim(names.back());
    const std::vector<std::string> fields = ParsedRow(SampleRecord(), layout);
    for (const Case& c : cases) {
      const std::string& expected = layout == PackageFormat::k4x ? c.in_4x : c.in_5x;
      const auto at = std::find(names.begin(), names.end(), c.header);
      // A column marked "-" has to be missing from the header, and there is no field to compare,
      // so the case ends here.
      if (expected == "-") {
        EXPECT_EQ(at, names.end()) << c.header;
        continue;
      }
      // Has to stop the test, because an end iterator would give an index past the last field.
      ASSERT_NE(at, names.end()) << c.header;
      EXPECT_EQ(fields[static_cast<std::size_t>(at - names.begin())], expected)
          << Name(layout) << " " << c.header;
    }
  }
}

TEST(FormatRowTest, QuotingDiffersWhereTheLayoutsSaySo) {
  const std::string row4 = FormatRow(SampleRecord(), PackageFormat::k4x, kTmallHost);
  const std::string row5 = FormatRow(SampleRecord(), PackageFormat::k5x, kTmallHost);
  EXPECT_TRUE(row4.starts_with(
      "|*|T \"\"1\"\"|*|,50010850,|*|,12,|*|,0,|*|浙江|*|,|*|杭州|*|,|*|1|*|,99,"));
  EXPECT_TRUE(
      row5.starts_with("|*|T \"\"1\"\"|*|,50010850,|*|,12,|*|,1,|*|浙江|*|,|*|杭州|*|,1,99,"));
  // The item number appears twice in 4.x, quoted under 宝贝编号 and bare under 数字ID.
  EXPECT_TRUE(row4.ends_with(",|*|42|*|,42,|*|http://detail.tmall.com/item.htm?id=42&|*|\r\n"));
  // Of the last four 5.x columns, features and the wireless description are quoted, while size and
  // weight are bare.
  EXPECT_TRUE(row5.ends_with(",food:1;,|*|f|*|,s,w,|*|WD|*|\r\n"));
  // No video: two adjacent quotes in both layouts.
  EXPECT_NE(row4.find(",|*||*|,"), std::string::npos);
  EXPECT_NE(row5.find(",|*||*|,"), std::string::npos);
}

TEST(FormatRowTest, EveryRowStaysOneRecordWhateverTheValuesHold) {
  struct Case {
    std::string name;
    // A pointer to member lets one table aim each value at a different field of the record.
    std::string ItemRecord::*field;
    std::string value;
    std::string read_back;
  };
  // Values that touch the placeholder are the delicate ones. A quoted value x|* set straight
  // before its closing |*| would give x|*|*|, where the first match begins inside the value and
  // the closing quote is lost; the expected result is therefore x followed by a quote. A whole |*|
  // inside a value is read back as a quote too. Zero bytes vanish, and their strings are given
  // with a length because a plain literal would end at the first zero.
  const std::vector<Case> cases = {
      {"raw quote in the title", &ItemRecord::title, "\"", "\""},
      {"raw quotes in a quoted column", &ItemRecord::outer_id, "a\"b\"\"", "a\"b\"\""},
      {"line break in the title", &ItemRecord::title, "a\r\nb", "a\r\nb"},
      {"placeholder inside a value", &ItemRecord::outer_id, "x|*|y", "x\"y"},
      {"placeholders one after another", &ItemRecord::props, "|*||*|", "\"\""},
      {"overlapping placeholders", &ItemRecord::props, "|*|*|", "\"*|"},
      {"value ending in half a placeholder", &ItemRecord::input_str, "x|*", "x\""},
      {"value ending in a bar", &ItemRecord::input_str, "x|", "x|"},
      {"value starting with the end of one", &ItemRecord::input_str, "*|x", "*|x"},
      {"comma in a bare column", &ItemRecord::cid, "1,2", "1,2"},
      {"quote in a bare column", &ItemRecord::num, "3\"4", "3\"4"},
      {"line break in a bare column", &ItemRecord::price, "5\n6", "5\n6"},
      {"placeholder in a bare column", &ItemRecord::valid_thru, "7|*|", "7\""},
      {"escaped quotes in the description", &ItemRecord::desc, "c=\"\"x\"\" =\"\"\"\"",
       "c=\"x\" =\"\""},
      {"lone quote in the description", &ItemRecord::desc, "c=\"\"/T\"1\"/a.jpg\"\"",
       "c=\"/T\"1\"/a.jpg\""},
      {"description ending in half a placeholder", &ItemRecord::desc, "d|*", "d\""},
      {"zero bytes in the title", &ItemRecord::title, std::string("\0a\0b\0", 5), "ab"},
      {"zero bytes in a bare column", &ItemRecord::cid,
       std::string("1\0"
                   "2",
                   3),
       "12"},
      {"zero bytes in the description", &ItemRecord::desc, std::string("d\0\0e", 4), "de"},
  };
  for (const PackageFormat layout : {PackageFormat::k4x, PackageFormat::k5x}) {
    for (const Case& c : cases) {
      ItemRecord record = SampleRecord();
      // Member access binds tighter than .*, so this is record.*(c.field). No other sample value
      // is MARK, which makes the marker's place the field's column in this layout.
      record.*c.field = "MARK";
      // Also serves as the baseline for the neighbouring columns below.
      const std::vector<std::string> plain = ParsedRow(record, layout);
      const std::size_t column =
          static_cast<std::size_t>(std::find(plain.begin(), plain.end(), "MARK") - plain.begin());
      // If the layout had no column for the field, the index would be past the end.
      ASSERT_LT(column, plain.size()) << c.name;

      record.*c.field = c.value;
      const std::vector<std::string> fields = ParsedRow(record, layout);
      ASSERT_EQ(fields.size(), plain.size()) << Name(layout) << " " << c.name;
      EXPECT_EQ(fields[column], c.read_back) << Name(layout) << " " << c.name;
      // A value that broke out of its column would shift or change its neighbours even if the
      // field count happened to agree.
      for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i != column) {
          EXPECT_EQ(fields[i], plain[i]) << Name(layout) << " " << c.name << " " << i;
        }
      }
    }
  }
}

TEST(WritePackageTest, MatchesTheGoldenFiles) {
  struct Case {
    std::string golden;
    PackageFormat layout;
    // Without a row the golden file is the header alone.
    bool with_row;
  };
  const std::vector<Case> cases = {{"package_4x.csv", PackageFormat::k4x, true},
                                   {"package_5x.csv", PackageFormat::k5x, true},
                                   {"empty_5x.csv", PackageFormat::k5x, false}};
  TemporaryFolder folder;
  for (const Case& c : cases) {
    const std::string path = PathUtf8(folder / c.golden);
    const std::string rows = c.with_row ? FormatRow(SampleRecord(), c.layout, kTmallHost) : "";
    ASSERT_TRUE(WritePackage(rows, c.layout, path)) << c.golden;
    const std::string bytes = ReadFile(path);
    EXPECT_EQ(bytes, ReadFile(DataFile(c.golden))) << c.golden;
    // The file is GBK, so it must not open with the UTF-8 byte order mark.
    EXPECT_FALSE(bytes.starts_with("\xEF\xBB\xBF"));
  }
}

TEST(WritePackageTest, RowsInGbkWithCrLfInTheirOrder) {
  TemporaryFolder folder;
  // A Chinese file name takes the UTF-8 path conversion through the write as well.
  const std::string path = PathUtf8(folder / "两行.csv");
  ItemRecord first;
  first.title = "浙江😀";
  ItemRecord second;
  second.title = "杭州";
  // The caller joins the rows, each with its own CRLF; WritePackage puts the header in front and
  // keeps their order.
  const std::string rows = FormatRow(first, PackageFormat::k5x, kTmallHost) +
                           FormatRow(second, PackageFormat::k5x, kTmallHost);
  ASSERT_TRUE(WritePackage(rows, PackageFormat::k5x, path));
  const std::string bytes = ReadFile(Utf8Path(path));
  const std::string header = Utf8ToGbk(PackageHeader(PackageFormat::k5x));
  ASSERT_TRUE(bytes.starts_with(header));
  // 浙江 and 杭州 in GBK; the emoji has no GBK form.
  EXPECT_TRUE(bytes.substr(header.size()).starts_with("\"\xD5\xE3\xBD\xAD?\","));
  // Starting the pattern with CRLF ties 杭州 to the beginning of a row, and the search skips the
  // header.
  const std::size_t second_row = bytes.find("\r\n\"\xBA\xBC\xD6\xDD\",", header.size());
  EXPECT_NE(second_row, std::string::npos);
  EXPECT_EQ(bytes.find(kQuotePlaceholder), std::string::npos);
  std::size_t line_feeds = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\n') continue;
    ++line_feeds;
    // The test on i comes first so that a line feed at position 0 does not read before the start.
    EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << "lone LF at " << i;
  }
  // Three header lines and two rows make five.
  EXPECT_EQ(line_feeds, 5U);
  EXPECT_TRUE(bytes.ends_with("\r\n"));
}

TEST(WritePackageTest, ReplacesAnExistingFileAndLeavesNothingBeside) {
  TemporaryFolder folder;
  const std::filesystem::path path = folder / "package.csv";
  // The old content is long, so that a write which did not cut off the rest would leave some of it
  // after the header.
  WriteFile(path, std::string(5000, 'x'));
  ASSERT_TRUE(WritePackage("", PackageFormat::k4x, PathUtf8(path)));
  EXPECT_EQ(ReadFile(path), Utf8ToGbk(PackageHeader(PackageFormat::k4x)));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(WritePackageTest, ANameAsLongAsTheFileSystemAllowsIsWritten) {
  TemporaryFolder folder;
  // 255 bytes, the longest name a Linux file system takes.
  std::string name;
  // Each 包 takes three bytes in UTF-8: 83 times 3 is 249, and the six bytes of ab.csv bring the
  // name to 255.
  for (int i = 0; i < 83; ++i) name += "包";
  name += "ab.csv";
  ASSERT_EQ(name.size(), 255U);
  const std::filesystem::path path = folder / name;
  // A temporary name made by lengthening the target's own would pass the limit and fail here.
  const WriteResult result = WritePackage("", PackageFormat::k4x, PathUtf8(path));
  ASSERT_TRUE(result) << result.reason;
  EXPECT_EQ(ReadFile(path), Utf8ToGbk(PackageHeader(PackageFormat::k4x)));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(WritePackageTest, UnwritableTargetsGiveFalseWithAReason) {
  TemporaryFolder folder;
  std::filesystem::create_directories(folder / "a folder");
  // With a file inside, the check at the end can tell whether the folder was removed or replaced
  // on the way.
  WriteFile(folder / "a folder" / "kept.txt", "kept");
  // A missing parent folder, a folder in the file's place and an empty path each have to fail.
  const std::vector<std::string> targets = {
      PathUtf8(folder / "missing" / "package.csv"),
      PathUtf8(folder / "a folder"),
      "",
  };
  for (const std::string& target : targets) {
    const WriteResult result = WritePackage("|*|row|*|\r\n", PackageFormat::k5x, target);
    EXPECT_FALSE(result) << target;
    EXPECT_FALSE(result.reason.empty()) << target;
    // The refusal must not depend on the rows or the layout, so the header alone is tried too.
    EXPECT_FALSE(WritePackage("", PackageFormat::k4x, target)) << target;
  }
  EXPECT_TRUE(std::filesystem::is_directory(folder / "a folder"));
  EXPECT_EQ(ReadFile(folder / "a folder" / "kept.txt"), "kept");
  // Only the folder the test made: no temporary file was left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                          std::filesystem::directory_iterator()),
            1);
}

}  // namespace
}  // namespace pelmora

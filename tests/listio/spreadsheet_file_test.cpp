/*
 * Writes item rows to an .xlsx file, then opens it as a zip archive and searches the XML parts as
 * plain text. The texts are looked up in the shared-string table, the cells in the sheet and the
 * text format in the styles. A failed write has to come back as a message in the result.
 */
#include "listio/spreadsheet_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/temporary_folder.h"
#include "support/zip_reader.h"

namespace pelmora {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

int Count(const std::string& text, const std::string& needle) {
  int count = 0;
  for (std::size_t at = text.find(needle); at != std::string::npos;
       at = text.find(needle, at + 1)) {
    ++count;
  }
  return count;
}

// The texts of the shared-string table, in order.
std::vector<std::string> SharedStrings(const std::string& xml) {
  std::vector<std::string> texts;
  const std::string open = "<t>", close = "</t>";
  // The search goes on from the start of the text just taken, which lies past its "<t>", so no
  // entry is found twice.
  for (std::size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at)) {
    at += open.size();
    const std::size_t stop = xml.find(close, at);
    texts.push_back(xml.substr(at, stop - at));
  }
  return texts;
}

TEST(Spreadsheet, HeaderAndRowsAsTextCells) {
  testing::TemporaryFolder folder;
  const std::filesystem::path path = SpreadsheetPath(folder.path());
  EXPECT_EQ(path, folder / "temp.xlsx");
  const std::vector<ItemEntry> rows = {
      {"夏季新款 连衣裙", "0199.50", "http://item.example/item.htm?id=1", "1"},
      {"单品", "", "http://item.example/item.htm?id=22", "22"},
  };
  const SpreadsheetResult result = WriteSpreadsheet(rows, path);
  ASSERT_TRUE(result.written) << result.error;

  const auto entries = testing::ZipEntries(testing::ReadFile(path));
  ASSERT_TRUE(entries.contains("xl/sharedStrings.xml"));
  ASSERT_TRUE(entries.contains("xl/worksheets/sheet1.xml"));
  // Three headings and five texts: the empty price adds no string, though its cell is still
  // counted below.
  EXPECT_EQ(SharedStrings(entries.at("xl/sharedStrings.xml")),
            (std::vector<std::string>{"宝贝名称", "宝贝价格", "宝贝地址", "夏季新款 连衣裙",
                                      "0199.50", "http://item.example/item.htm?id=1", "单品",
                                      "http://item.example/item.htm?id=22"}));

  const std::string sheet = entries.at("xl/worksheets/sheet1.xml");
  // Three rows of three cells, the item number left out; no cell holds a number.
  EXPECT_EQ(Count(sheet, "<row "), 3);
  // C3 is the address of the second item, as the headings take row 1. A column D would mean the
  // item number had been written.
  EXPECT_THAT(sheet, HasSubstr("<c r=\"C3\""));
  EXPECT_THAT(sheet, Not(HasSubstr("r=\"D")));
  EXPECT_THAT(sheet, Not(HasSubstr("<v>0199")));
  // Every cell has the style whose number format is "@", the empty price included.
  EXPECT_EQ(Count(sheet, "<c "), 9);
  // The pattern starts with the closing quote of the attribute before, so the style must follow
  // another attribute directly.
  EXPECT_EQ(Count(sheet, "\" s=\"1\""), 9);
  const std::string styles = entries.at("xl/styles.xml");
  EXPECT_THAT(styles, HasSubstr("formatCode=\"@\""));
}

TEST(Spreadsheet, AFileThatCannotBeWrittenIsReported) {
  testing::TemporaryFolder folder;
  const SpreadsheetResult result =
      WriteSpreadsheet({{"a", "1", "b", "1"}}, folder / "missing-folder" / "temp.xlsx");
  EXPECT_FALSE(result.written);
  EXPECT_EQ(result.error, "文件夹不存在");

  // A folder now holds the name of the file, which needs a different message from a missing parent
  // folder.
  std::filesystem::create_directory(folder / "temp.xlsx");
  EXPECT_EQ(WriteSpreadsheet({{"a", "1", "b", "1"}}, folder / "temp.xlsx").error,
            "该位置已有同名的文件夹");
}

}  // namespace
}  // namespace pelmora

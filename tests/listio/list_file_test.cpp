#include "listio/list_file.h"

#include <gtest/gtest.h>

#include "model/memory_item_store.h"
#include "support/temporary_folder.h"
#include "text/encoding.h"

namespace pelmora {
namespace {

using testing::ReadFile;
using testing::TemporaryFolder;
using testing::WriteFile;

TEST(ListFile, ExportImportRoundTrip) {
  TemporaryFolder folder;
  MemoryItemStore store;
  store.AppendRows({
      {"  新款 T恤", "12.50", "http://item.taobao.com/item.htm?id=1", "1"},
      {"单品", "", "http://item.taobao.com/item.htm?id=2", "2"},  // empty price
      {"no address", "3.00", "", "3"},                            // lost on import
      {"a||b", "4.00", "http://x/item.htm?id=4", "4"},            // splits into too many fields
      {"last", "5", "http://x/item.htm?id=5", "5"},
  });
  ASSERT_TRUE(ExportList(store, folder / "list.txt"));
  EXPECT_EQ(ReadFile(folder / "list.txt"),
            Utf8ToGbk("新款 T恤||1||12.50||http://item.taobao.com/item.htm?id=1\r\n"
                      "单品||2||||http://item.taobao.com/item.htm?id=2\r\n"
                      "no address||3||3.00||\r\n"
                      "a||b||4||4.00||http://x/item.htm?id=4\r\n"
                      "last||5||5||http://x/item.htm?id=5\r\n"));

  MemoryItemStore imported;
  imported.AppendRow({"old", "", "", "0"});
  ASSERT_TRUE(ImportList(imported, folder / "list.txt"));
  EXPECT_EQ(imported.Rows(), (std::vector<ItemEntry>{
                                 {"新款 T恤", "12.50", "http://item.taobao.com/item.htm?id=1", "1"},
                                 {"单品", "", "http://item.taobao.com/item.htm?id=2", "2"},
                                 {"last", "5", "http://x/item.htm?id=5", "5"},
                             }));
}

TEST(ListFile, ImportKeepsTheFirstRowOfEachItem) {
  TemporaryFolder folder;
  WriteFile(folder / "list.txt", Utf8ToGbk("一||1||1.00||http://x/item.htm?id=1\r\n"
                                           "二||2||2.00||http://x/item.htm?id=2\r\n"
                                           "一 again||1||9.00||http://x/item.htm?id=1\r\n"
                                           "no number||||3.00||http://x/a\r\n"
                                           "no number||||3.00||http://x/a\r\n"
                                           "二||2||2.00||http://x/item.htm?id=2\r\n"));
  MemoryItemStore store;
  store.AppendRow({"old", "", "http://x/item.htm?id=2", "2"});  // replaced, not compared with
  const std::optional<ImportedList> imported = ImportList(store, folder / "list.txt");
  ASSERT_TRUE(imported);
  EXPECT_EQ(imported->rows, 4);
  EXPECT_EQ(imported->repeats, 2);
  EXPECT_EQ(store.Rows(), (std::vector<ItemEntry>{
                              {"一", "1.00", "http://x/item.htm?id=1", "1"},
                              {"二", "2.00", "http://x/item.htm?id=2", "2"},
                              {"no number", "3.00", "http://x/a", ""},
                              {"no number", "3.00", "http://x/a", ""},
                          }));
}

TEST(ListFile, LineEnds) {
  struct Case {
    std::string bytes;
    std::size_t rows;
  };
  const Case cases[] = {
      {"a||1||p||u\nb||2||p||u\n", 2},  // LF only
      {"a||1||p||u\r\nb||2||p||u", 2},  // no end on the last line
      {std::string("a||1||p||u\0b||2||p||u", 21), 2},
      {"a||1||p||u\x1a"
       "b||2||p||u",
       2},
      {"a||1||p\r\n||u", 0},  // a CR LF inside ends the line
      {"a||1||p||u||\n", 1},  // an empty last field is not counted
      {"a||1||p||u||x\n||||\n", 0},
      {"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(ParseListFile(c.bytes).size(), c.rows);
  }
  EXPECT_EQ(ParseListFile("a||1||p||u\r\n")[0].page_address, "u");
  EXPECT_EQ(ParseListFile("||||||u\n"), (std::vector<ItemEntry>{{"", "", "u", ""}}));
}

TEST(ListFile, TheFirstLineThatIsNotARowIsNamed) {
  struct Case {
    std::string bytes;
    int line_number;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"a||1||p||u\r\nb||2||p||u\r\n", 0, ""},
      {"a||1||p||u\r\n\r\n\nb||2||p||u", 0, ""},  // empty lines hold nothing to lose
      {"a||1||p||u\r\nnote\r\nb||2||p||u\r\nmore\r\n", 2, "note"},
      {"a||1||p||u||x\n", 1, "a||1||p||u||x"},
      {"a||1||p||\n", 1, "a||1||p||"},  // an empty address: three fields
      {"a||1||p||u\n \n", 2, " "},
      {Utf8ToGbk("a||1||p||u\n备注\n"), 2, "备注"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    const ListFileContent read = ReadListFile(c.bytes);
    EXPECT_EQ(read.stray_line_number, c.line_number);
    EXPECT_EQ(read.stray_line, c.line);
    EXPECT_EQ(read.rows, ParseListFile(c.bytes));
  }

  TemporaryFolder folder;
  WriteFile(folder / "list.txt", "a||1||p||u\r\nnote\r\n");
  MemoryItemStore store;
  const std::optional<ImportedList> imported = ImportList(store, folder / "list.txt");
  ASSERT_TRUE(imported);
  EXPECT_EQ(imported->stray_line_number, 2);
  EXPECT_EQ(imported->stray_line, "note");
}

TEST(ListFile, HostileBytesNeverCrash) {
  const std::vector<ItemEntry> rows =
      ParseListFile("\xff\xff||1||p||" + std::string(10 << 20, 'x') + "\nt||2||p||u\x81");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].title, "\uFFFD\uFFFD");
  EXPECT_EQ(rows[0].page_address.size(), std::size_t{10} << 20);
  EXPECT_EQ(rows[1].page_address, "u\uFFFD");  // a lead byte cut off by the end of the file
}

TEST(ListFile, UnreadableFileLeavesTheListAndUnwritableFileIsReported) {
  TemporaryFolder folder;
  MemoryItemStore store;
  store.AppendRow({"keep", "", "http://x", "1"});
  EXPECT_FALSE(ImportList(store, folder / "missing.txt"));
  EXPECT_FALSE(ImportList(store, folder.path()));
  EXPECT_EQ(store.RowCount(), 1);
  EXPECT_FALSE(ExportList(store, folder / "no" / "such" / "list.txt"));

  WriteFile(folder / "empty.txt", "");
  EXPECT_TRUE(ImportList(store, folder / "empty.txt"));
  EXPECT_EQ(store.RowCount(), 0);
}

}  // namespace
}  // namespace pelmora

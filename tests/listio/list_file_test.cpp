/*
 * Checks how an item list is saved to and loaded from a GBK text file with one item a line, as
 * title||number||price||address. Some tests feed byte strings straight to the field cleaner and
 * the parser; others pass a store through ExportList and ImportList by way of a temporary file. A
 * successful import replaces the rows of the store, while a failed or stopped one leaves them.
 * Lines that form no row come back with their number and raw bytes, and ExportList can be handed
 * them again.
 */
#include "listio/list_file.h"

#include <gtest/gtest.h>

#include "model/memory_activity_log.h"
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
  // An ItemEntry is title, price, address, number, while a line of the file has the number second.
  // The fifth number needs the explicit length 2, since a plain literal would end at the NUL.
  store.AppendRows({
      {"  新款 T恤", "12.50", "http://item.taobao.com/item.htm?id=1", "1"},
      {"单品", "", "http://item.taobao.com/item.htm?id=2", "2"},  // empty price
      {"no address", "3.00", "", "3"},                            // not a row on import
      {"a||b|", "4.00", "http://x/item.htm?id=4", "4"},           // bars that would split it
      {"line\r\nbreak\ttab\x1a", "5", "http://x/item.htm?id=5", std::string("5\0", 2)},
      {"last", "6", "http://x/item.htm?id=6", "6"},
  });
  ASSERT_TRUE(ExportList(store, folder / "list.txt"));
  EXPECT_EQ(ReadFile(folder / "list.txt"),
            Utf8ToGbk("新款 T恤||1||12.50||http://item.taobao.com/item.htm?id=1\r\n"
                      "单品||2||||http://item.taobao.com/item.htm?id=2\r\n"
                      "no address||3||3.00||\r\n"
                      "a｜｜b｜||4||4.00||http://x/item.htm?id=4\r\n"
                      "line  break tab ||5 ||5||http://x/item.htm?id=5\r\n"
                      "last||6||6||http://x/item.htm?id=6\r\n"));

  MemoryItemStore imported;
  imported.AppendRow({"old", "", "", "0"});
  const std::optional<ImportedList> read = ImportList(imported, folder / "list.txt");
  ASSERT_TRUE(read);
  // The round trip is not exact: bars come back full-width and control characters as one space
  // each, so the CR LF in the fifth title gives two spaces.
  EXPECT_EQ(imported.Rows(), (std::vector<ItemEntry>{
                                 {"新款 T恤", "12.50", "http://item.taobao.com/item.htm?id=1", "1"},
                                 {"单品", "", "http://item.taobao.com/item.htm?id=2", "2"},
                                 {"a｜｜b｜", "4.00", "http://x/item.htm?id=4", "4"},
                                 {"line  break tab ", "5", "http://x/item.htm?id=5", "5 "},
                                 {"last", "6", "http://x/item.htm?id=6", "6"},
                             }));
  // An empty last field is not counted, so the exported row without an address has three fields
  // and comes back as unreadable, without its line end.
  EXPECT_EQ(read->unreadable_lines, (std::vector<UnreadableLine>{{3, "no address||3||3.00||"}}));
}

TEST(ListFile, FieldsAreMadeSafeForTheFile) {
  // Single bars are replaced too: "edge|" before a separator would give "edge|||", where the place
  // of the split is unclear. The length 13 keeps the NUL inside the fourth text.
  const struct {
    std::string text;
    std::string safe;
  } cases[] = {
      {"红|蓝", "红｜蓝"},
      {"a||b", "a｜｜b"},
      {"|edge|", "｜edge｜"},
      {std::string("nul\0sub\x1a\r\n\t\x7f.", 13), "nul sub     ."},
      {"买一送一&赠品 <限量>", "买一送一&赠品 <限量>"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ListFieldText(c.text), c.safe);
  }
  EXPECT_EQ(ListSafeEntry({"a|b", "1\n", "http://x/?a=1|2", "7\r"}),
            (ItemEntry{"a｜b", "1 ", "http://x/?a=1｜2", "7 "}));
}

TEST(ListFile, ImportKeepsTheFirstRowOfEachItem) {
  TemporaryFolder folder;
  // Number 1 comes again with another title and price, and the first line wins. The two lines
  // without a number are alike and both stay, since an empty number marks no repeat: six lines,
  // two repeats, four rows.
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
  // The \x1a case is written as two literals because a "b" directly after \x1a would be read as
  // another hex digit.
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
  // Title, number and price may all be empty; an address is enough to make a row.
  EXPECT_EQ(ParseListFile("||||||u\n"), (std::vector<ItemEntry>{{"", "", "u", ""}}));
}

TEST(ListFile, EveryLineThatIsNotARowIsNamedAndKeptAsItsBytes) {
  struct Case {
    std::string bytes;
    std::vector<UnreadableLine> unreadable;
  };
  const std::vector<Case> cases = {
      {"a||1||p||u\r\nb||2||p||u\r\n", {}},
      {"a||1||p||u\r\n\r\n\nb||2||p||u", {}},  // empty lines hold nothing to lose
      {"a||1||p||u\r\nnote\r\nb||2||p||u\r\nmore\r\n", {{2, "note"}, {4, "more"}}},
      {"a||1||p||u||x\n", {{1, "a||1||p||u||x"}}},
      {"a||1||p||\n", {{1, "a||1||p||"}}},  // an empty address: three fields
      {"a||1||p||u\n \n", {{2, " "}}},
      {Utf8ToGbk("a||1||p||u\n备注\n") + "\xff\x81\n", {{2, Utf8ToGbk("备注")}, {3, "\xff\x81"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    const ListFileContent read = ReadListFile(c.bytes);
    EXPECT_EQ(read.unreadable_lines, c.unreadable);
    EXPECT_EQ(read.rows, ParseListFile(c.bytes));
  }
}

// Saving the list again, wherever the list came from, keeps the lines it could not read.
TEST(ListFile, ImportThenExportKeepsTheUnreadableLines) {
  TemporaryFolder folder;
  const std::string bad_bytes = "\xff\x81 not a row";
  // The undecodable line ends in a bare LF here, and the export below ends it with CR LF.
  WriteFile(folder / "list.txt", "a||1||p||u\r\nnote\r\n" + bad_bytes + "\nb||2||p||u\r\n");
  MemoryItemStore store;
  const std::optional<ImportedList> imported = ImportList(store, folder / "list.txt");
  ASSERT_TRUE(imported);
  EXPECT_EQ(imported->rows, 2);
  ASSERT_EQ(imported->unreadable_lines.size(), 2u);

  MemoryActivityLog log;
  RecordImport(*imported, log);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(
      log.Lines()[0].ends_with("  列表文件中有 2 行无法读取（第 2、3 行），保存列表时原样保留\r\n"))
      << log.Lines()[0];

  store.DeleteRowsIf([](const ItemEntry& row) { return row.item_id == "1"; });
  ASSERT_TRUE(ExportList(store, folder / "list.txt", imported->unreadable_lines));
  // Kept lines follow the remaining rows and do not return to their old places; their bytes are
  // written without conversion.
  EXPECT_EQ(ReadFile(folder / "list.txt"), "b||2||p||u\r\nnote\r\n" + bad_bytes + "\r\n");
}

TEST(ListFile, TheRecordNamesTheFirstTenUnreadableLines) {
  ImportedList imported;
  imported.repeats = 2;
  // Two more than the record names: the numbers stop at 10 and 等 follows, while the count still
  // says 12. Repeats get their own log line, ahead of this one.
  for (int number = 1; number <= 12; ++number) imported.unreadable_lines.push_back({number, "x"});
  MemoryActivityLog log;
  RecordImport(imported, log);
  ASSERT_EQ(log.Lines().size(), 2u);
  EXPECT_TRUE(log.Lines()[0].ends_with("  列表文件中有 2 个重复的宝贝，已跳过\r\n"));
  EXPECT_TRUE(
      log.Lines()[1].ends_with("  列表文件中有 12 行无法读取（第 1、2、3、4、5、6、7、8、9、10 "
                               "行等），保存列表时原样保留\r\n"))
      << log.Lines()[1];
}

TEST(ListFile, ALineTooLongForARowIsKeptWithoutBeingRead) {
  // Just over 16 MiB in a line that has four fields. The 10 MiB address in HostileBytesNeverCrash
  // is still read as a row, so the limit must stay above that.
  const std::string huge = "t||1||p||" + std::string((std::size_t{16} << 20) + 1, '\xff');
  const ListFileContent read = ReadListFile(huge + "\nb||2||p||u\n");
  EXPECT_EQ(read.rows, (std::vector<ItemEntry>{{"b", "p", "u", "2"}}));
  ASSERT_EQ(read.unreadable_lines.size(), 1u);
  EXPECT_EQ(read.unreadable_lines[0].bytes, huge);
}

TEST(ListFile, AStopEndsTheImportAndLeavesTheList) {
  TemporaryFolder folder;
  WriteFile(folder / "list.txt", "a||1||p||u\r\n");
  MemoryItemStore store;
  store.AppendRow({"keep", "", "http://x", "9"});
  std::stop_source stop;
  // Stop is requested before the call, so even a file with a good row must not replace the list.
  stop.request_stop();
  EXPECT_FALSE(ImportList(store, folder / "list.txt", stop.get_token()));
  EXPECT_EQ(store.Rows(), (std::vector<ItemEntry>{{"keep", "", "http://x", "9"}}));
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
  // An empty file is a valid list of no rows: the result holds a value and the old row is cleared,
  // unlike the failed imports above.
  EXPECT_TRUE(ImportList(store, folder / "empty.txt"));
  EXPECT_EQ(store.RowCount(), 0);
}

}  // namespace
}  // namespace pelmora

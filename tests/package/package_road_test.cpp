// The road of items from the sandbox's answers to the package file: records, pictures rewritten
// into the descriptions, rows, the file. A spreadsheet must read back every row whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/utf8_path.h"
#include "csv_fields.h"
#include "model/ini_file.h"
#include "model/memory_activity_log.h"
#include "package/item_record.h"
#include "package/package_file.h"
#include "package/picture_downloader.h"
#include "sandbox/item_answers.h"
#include "sandbox/sandbox.h"
#include "support/temporary_folder.h"
#include "text/encoding.h"

namespace pelmora {
namespace {

using testing::CsvRecord;
using testing::CsvRecords;
using testing::ReadFile;
using testing::TemporaryFolder;

constexpr std::size_t kItems = 12;

// An answer whose title holds double quotes, with one picture that arrives and one that does
// not (removed under failure policy 2, leaving an empty quoted attribute).
std::string QuotedTitleAnswer(const std::string& picture_base) {
  // The description is HTML escaped into XML text, so its attribute quotes are &quot; and become
  // real quotes once the document is loaded. The title's quotes stand raw, which XML allows in
  // element text.
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><item_get_response><item>"
         "<title>Coat \"Winter\" 2014</title><price>10</price>"
         "<desc>&lt;p&gt;&lt;img src=&quot;" +
         picture_base +
         "/pic/jpeg/9_d1.jpg&quot; align=&quot;absmiddle&quot;/&gt;&lt;/p&gt;"
         "&lt;img src=&quot;" +
         picture_base +
         "/pic/missing/9_d2.jpg&quot; /&gt;</desc>"
         "<wireless_desc>&lt;img&gt;" +
         picture_base +
         "/pic/png/9_w1.png&lt;/img&gt;"
         "</wireless_desc></item></item_get_response>";
}

class PackageRoadTest : public ::testing::TestWithParam<PackageFormat> {
 protected:
  void SetUp() override {
    // The sandbox has to run first, since the test body takes the picture addresses from its base.
    ASSERT_TRUE(sandbox_.Start());
    const IniFile file(folder_ / "options.ini");
    ASSERT_TRUE(file.Write("DL_PIC", "download", "真"));
    ASSERT_TRUE(file.Write("DL_PIC", "taobao_only", "假"));
    ASSERT_TRUE(file.Write("DL_PIC", "fall", "2"));
    ASSERT_TRUE(file.Write("SAVE", "type", GetParam() == PackageFormat::k4x ? "4" : "5"));
    settings_.Load(file);
    // The controls are taken after Load and written back whole, so the picture options from the
    // file survive and only the layout switch is set.
    SettingsControls controls = settings_.Controls();
    controls.package_4x = GetParam() == PackageFormat::k4x;
    settings_.SetControls(controls);
  }

  Sandbox sandbox_;
  TemporaryFolder folder_;
  Settings settings_;
  MemoryActivityLog log_;
};

TEST_P(PackageRoadTest, EveryRowOfTheFileReadsBackWhole) {
  const PackageFormat layout = GetParam();
  std::vector<std::pair<std::string, std::string>> answers;  // item number, answer
  for (const CatalogueItem& item : sandbox_.GetCatalogue().Shops().front().items) {
    // A shop with fewer than kItems items simply gives fewer answers.
    if (answers.size() == kItems) break;
    answers.emplace_back(item.item_id,
                         ItemAnswer(sandbox_.GetCatalogue().Seed(), item, sandbox_.MainBase()));
  }
  // Added last, so that its row can be taken from the back of the file below.
  answers.emplace_back("9", QuotedTitleAnswer(sandbox_.MainBase()));

  const std::string save_path = PathUtf8(folder_ / "out" / "package.csv");
  const SaveTarget target = DeriveSaveTarget(save_path);
  // Makes both the folder named after the package file and its parent. The parent has to exist,
  // because WritePackage fails when the target's folder is missing.
  std::filesystem::create_directories(folder_ / "out" / "package");
  const HttpRequester requester(5);
  const PageFetcher fetcher(5);
  PictureNamer namer(SystemClock::Instance());
  const PictureDownloader downloader(requester, fetcher, settings_, log_, namer);
  XmlDocument document;
  std::string rows;
  std::vector<ItemRecord> records;
  for (std::size_t i = 0; i < answers.size(); ++i) {
    const ItemProgress progress{1, static_cast<int>(i + 1), static_cast<int>(answers.size())};
    // One document is reused for all items, so the record and its pictures must be finished before
    // the next Load replaces the content.
    ASSERT_TRUE(document.Load(answers[i].second));
    ItemRecord record = BuildItemRecord(progress, answers[i].first, document, settings_, log_);
    // Has to run between building the record and formatting it: it rewrites the picture addresses
    // inside the record, and FormatRow copies the text as it then stands.
    downloader.DownloadPictures(progress, record, document, target);
    rows += FormatRow(record, layout, sandbox_.TmallPageHost());
    // The record is moved away only after its row is made; it is kept for the title check.
    records.push_back(std::move(record));
  }
  ASSERT_TRUE(WritePackage(rows, layout, save_path));

  const std::vector<CsvRecord> file = CsvRecords(GbkToUtf8(ReadFile(save_path)));
  const std::size_t header_lines = layout == PackageFormat::k4x ? 1 : 3;
  // A stray quote or line break in any value would split or join rows and change this count.
  ASSERT_EQ(file.size(), header_lines + records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    const CsvRecord& row = file[header_lines + i];
    ASSERT_EQ(row.size(), layout == PackageFormat::k4x ? 46U : 48U) << records[i].title;
    // The file went through GBK, so a title is expected back without the characters GBK lacks.
    EXPECT_EQ(row[0], KeepGbkCharacters(records[i].title));
    // The description is field 24 in 4.x and field 20 in 5.x, counted from 0.
    const std::string& desc = row[layout == PackageFormat::k4x ? 24 : 20];
    EXPECT_NE(desc.find("src=\"file://"), std::string::npos) << desc;
  }
  const CsvRecord& quoted_title = file.back();
  EXPECT_EQ(quoted_title[0], "Coat \"Winter\" 2014");
  const std::string& desc = quoted_title[layout == PackageFormat::k4x ? 24 : 20];
  // The removed picture's tag had a space before its slash, so its emptied attribute reads src=""
  // /. The picture that arrived has an align attribute there and cannot match.
  EXPECT_NE(desc.find("src=\"\" /"), std::string::npos) << desc;  // the missing picture removed
}

INSTANTIATE_TEST_SUITE_P(Layouts, PackageRoadTest,
                         ::testing::Values(PackageFormat::k4x, PackageFormat::k5x));

}  // namespace
}  // namespace pelmora

// Item answers whose content is hostile to the package, and picture folders that take no file,
// against the sandbox marketplace.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/utf8_path.h"
#include "job_fixture.h"
#include "model/ini_file.h"
#include "package/item_failure.h"
#include "sandbox/sandbox.h"
#include "support/csv_reader.h"
#include "support/platform_rules.h"
#include "text/encoding.h"

namespace pelmora {
namespace {

namespace fs = std::filesystem;
using testing::CsvRecord;

// Columns of the 5.x layout.
constexpr std::size_t kTitleColumn = 0;
constexpr std::size_t kDescriptionColumn = 20;
constexpr std::size_t kPicturesColumn = 28;
constexpr std::size_t kItemNumberColumn = 36;
// Index 47 is the last of the 48 fields that RunJob demands of a row, so a returned row can be
// indexed with each of these columns.
constexpr std::size_t kMobileColumn = 47;

// Runs whole jobs against the sandbox, then compares what the package names with what lies on
// disk. RunJob fills package_bytes_, so a test reads that member only after it.
class HostileAnswersTest : public testing::JobFixture {
 protected:
  HostileAnswersTest() : JobFixture({}) {}

  void SetUp() override {
    JobFixture::SetUp();
    sandbox_->ClearRequests();
    // Description pictures downloaded, a failed one deleted, the 5.x layout.
    const IniFile options(folder_ / "options" / "options.ini");
    ASSERT_TRUE(options.Write("DL_PIC", "download", "真"));
    ASSERT_TRUE(options.Write("DL_PIC", "taobao_only", "假"));
    ASSERT_TRUE(options.Write("DL_PIC", "fall", "2"));
    ASSERT_TRUE(options.Write("SAVE", "type", "5"));
    settings_.Load(options);
  }

  // Runs a job over the items to its end; the package's rows by item number.
  std::map<std::string, CsvRecord> RunJob(const std::vector<std::string_view>& item_ids) {
    for (const std::string_view id : item_ids) {
      store_.AppendRow({"宝贝" + std::string(id), "1.00", "", std::string(id)});
    }
    GenerationJob& job = MakeJob();
    // EXPECT and not ASSERT: the fatal macros return without a value, which does not compile in a
    // function that returns a map.
    EXPECT_TRUE(job.StartJob());
    EXPECT_TRUE(WaitIdle());
    package_bytes_ = testing::ReadFile(save_path_);
    std::map<std::string, CsvRecord> rows;
    const std::vector<CsvRecord> records = testing::ReadCsvRecords(GbkToUtf8(package_bytes_));
    // Item rows begin at the fourth record. A package with three records or fewer gives an empty
    // map, which the tests' count checks turn into a failure.
    for (std::size_t i = 3; i < records.size(); ++i) {
      // A row of another length is dropped without a message, and a repeated item number keeps the
      // last row; hence the callers first assert that their item is present.
      if (records[i].size() == 48) rows[records[i][kItemNumberColumn]] = records[i];
    }
    return rows;
  }

  fs::path PictureFolder() const { return folder_ / "package"; }

  // Every file below the picture folder.
  std::set<std::string> PictureFiles() const {
    std::set<std::string> files;
    if (!fs::exists(PictureFolder())) return files;
    for (const auto& entry : fs::recursive_directory_iterator(PictureFolder())) {
      if (entry.is_regular_file()) files.insert(PathUtf8(entry.path()));
    }
    return files;
  }

  // The files a package row names: its main pictures and its local description references.
  std::set<std::string> NamedFiles(const CsvRecord& row) const {
    std::set<std::string> files;
    const std::string& pictures = row[kPicturesColumn];
    // An entry starts with a 32-character file name and ends with "|;". With entries of 39
    // characters the loop visits 0, 39, 78 and stops when fewer than 32 characters are left.
    for (std::size_t at = 0; at + 32 <= pictures.size(); at = pictures.find("|;", at) + 2) {
      files.insert(PathUtf8(PictureFolder() / (pictures.substr(at, 32) + ".tbi")));
      // Without this exit, npos + 2 would wrap around to 1 and the loop would start over inside
      // the first name.
      if (pictures.find("|;", at) == std::string::npos) break;
    }
    for (const std::size_t column : {kDescriptionColumn, kMobileColumn}) {
      const std::string& text = row[column];
      const std::string folder = PathUtf8(PictureFolder()) + testing::ThisPlatform().separator;
      for (std::size_t at = text.find(folder); at != std::string::npos;
           at = text.find(folder, at + 1)) {
        // A description path ends at the quote of its attribute, a mobile path at the "<" of the
        // closing tag. With neither, end is npos and substr takes the rest of the text.
        const std::size_t end = text.find_first_of("\"<", at);
        files.insert(text.substr(at, end - at));
      }
    }
    return files;
  }

  std::string package_bytes_;
};

TEST_F(HostileAnswersTest, LocalFileReferencesFromTheAnswerNeverReachThePackage) {
  const auto rows = RunJob({kHostileLocalFilesItem});
  ASSERT_EQ(rows.count("5"), 1u);
  const CsvRecord& row = rows.at("5");
  for (const std::string& field : row) EXPECT_EQ(field.find("etc/passwd"), std::string::npos);
  // The pictures the job stored are the only local references, and they are there.
  const std::set<std::string> named = NamedFiles(row);
  EXPECT_EQ(named.size(), 3u);  // a main picture, a description and a mobile picture
  // Equality works both ways: a named file that is missing fails, and so does a stored file that
  // the row does not name.
  EXPECT_EQ(named, PictureFiles());
  EXPECT_NE(
      row[kDescriptionColumn].find(testing::ThisPlatform().local_reference_prefix +
                                   PathUtf8(PictureFolder()) + testing::Native("/本地文件引用/")),
      std::string::npos);
}

TEST_F(HostileAnswersTest, WebPagesInPlaceOfPicturesAreFailedDownloads) {
  const auto rows = RunJob({kHostileWebPagePicturesItem});
  ASSERT_EQ(rows.count("6"), 1u);
  const CsvRecord& row = rows.at("6");
  EXPECT_EQ(row[kPicturesColumn].size(), 32u + 7u) << "the JPEG alone: " << row[kPicturesColumn];
  EXPECT_NE(row[kDescriptionColumn].find("<img src=\"\" align="), std::string::npos)
      << "the page's address deleted by the policy: " << row[kDescriptionColumn];
  const std::set<std::string> files = PictureFiles();
  EXPECT_EQ(files, NamedFiles(row));
  for (const std::string& file : files) {
    EXPECT_EQ(testing::ReadFile(Utf8Path(file)).find("<html"), std::string::npos) << file;
  }
}

TEST_F(HostileAnswersTest, ATitleTooLongForAFolderNameKeepsItsDescriptionPictures) {
  const auto rows = RunJob({kHostileLongTitleItem});
  ASSERT_EQ(rows.count("7"), 1u);
  const CsvRecord& row = rows.at("7");
  const std::set<std::string> named = NamedFiles(row);
  EXPECT_EQ(named.size(), 3u);
  EXPECT_EQ(named, PictureFiles());
  for (const std::string& file : named) {
    // size() counts UTF-8 bytes, not characters: at three bytes for a common Chinese character,
    // 255 bytes hold 85 of them.
    EXPECT_LE(PathUtf8(Utf8Path(file).parent_path().filename()).size(), 255u);
  }
  for (const std::string& line : log_.Lines()) {
    EXPECT_EQ(line.find("字节集为0"), std::string::npos) << line;
  }
}

TEST_F(HostileAnswersTest, ZeroBytesInTheAnswerNeverReachThePackage) {
  const auto rows = RunJob({kHostileZeroBytesItem});
  ASSERT_EQ(rows.count("8"), 1u);
  EXPECT_EQ(rows.at("8")[kTitleColumn], "零字节");
  // The search runs on the raw GBK bytes, before conversion or CSV parsing could hide a zero byte.
  EXPECT_EQ(package_bytes_.find('\0'), std::string::npos);
}

TEST_F(HostileAnswersTest, AnItemWithoutATitleLeavesNoPicturesBehind) {
  // The second item brings three pictures of its own, so the request count of 3 below leaves no
  // room for a download by the untitled item.
  const auto rows = RunJob({kHostileUntitledItem, kHostileLocalFilesItem});
  EXPECT_EQ(rows.size(), 1u);
  ASSERT_EQ(rows.count("5"), 1u);
  EXPECT_EQ(PictureFiles(), NamedFiles(rows.at("5")));
  EXPECT_EQ(sandbox_->RequestCount("picture"), 3u) << "none of the untitled item's";
}

// A picture folder that takes no file: every item fails and says why; nothing is written.
TEST_F(HostileAnswersTest, PicturesThatCannotBeStoredFailTheirItemsWithTheReason) {
  SandboxFaults slow;
  // The delay holds back the sandbox's answers for 300 ms, which gives the test time to swap the
  // folder for a file.
  slow.latency_ms = 300;
  sandbox_->SetFaults(slow);
  store_.AppendRows(CatalogueRows(2));
  GenerationJob& job = MakeJob();
  ASSERT_TRUE(job.StartJob());
  // Before the first answer comes back: the folder is gone, a file has its name.
  fs::remove_all(PictureFolder());
  // A plain file under the folder's name also prevents the folder from being created again later
  // in the job.
  testing::WriteFile(PictureFolder(), "not a folder");
  ASSERT_TRUE(WaitIdle());

  EXPECT_EQ(Completion(), (JobTotals{2, 0, 2, false}));
  const std::vector<ItemFailure> failed = job.FailedItems();
  ASSERT_EQ(failed.size(), 2u);
  for (const ItemFailure& failure : failed) {
    EXPECT_EQ(failure.kind, FailureKind::kPictureNotStored);
    EXPECT_EQ(FailureCauseText(failure), "图片保存失败：文件夹不存在");
  }
  EXPECT_FALSE(fs::exists(save_path_));
  // Failed items keep their rows in the store.
  EXPECT_EQ(store_.RowCount(), 2);
}

}  // namespace
}  // namespace pelmora

#include "package/generation_job.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/utf8_path.h"
#include "job_fixture.h"
#include "model/ini_file.h"
#include "model/settings.h"
#include "support/folder_snapshot.h"
#include "support/platform_rules.h"
#include "support/running_server.h"
#include "support/temporary_folder.h"
#include "text/encoding.h"

namespace pelmora {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// The job's texts, written out here so that a changed byte fails.
constexpr char kPackageWritten[] = " 文件写成功！\r\n";
constexpr char kPackageWriteFailed[] = "  文件写入失败！";
constexpr char kEmptySavePath[] = "请检查保存的文件名是否正确！";
constexpr char kTooManyRows[] = "每次采集数量不超过1000个，如超过，请按帮助拆分为几次分别采集！";
constexpr char kPauseCaption[] = "暂停";
constexpr char kResumeCaption[] = "继续";

// Guards against a hang; never a measure of speed.
constexpr auto kGuard = std::chrono::seconds(30);

// A time stamp (no spaces in it), `before`, "线程：" with a worker number from 1 to 5, `after`.
bool IsWorkerLine(const std::string& line, const std::string& before, const std::string& after) {
  for (int worker = 1; worker <= 5; ++worker) {
    const std::string tail = before + "线程：" + std::to_string(worker) + after;
    if (line.size() > tail.size() && line.ends_with(tail) &&
        line.find(' ') >= line.size() - tail.size()) {
      return true;
    }
  }
  return false;
}

// Stands in front of the sandbox's service A and holds the answers for chosen items until it is
// released, so a test can stop a job while fetches are in flight.
class HoldingService {
 public:
  explicit HoldingService(std::string upstream) : upstream_(std::move(upstream)) {
    server_.Post("/item_get", [this](const httplib::Request& request, httplib::Response& answer) {
      const std::string id = request.body.substr(4, request.body.find('&') - 4);
      if (Held(id)) {
        std::unique_lock lock(mutex_);
        released_changed_.wait_for(lock, 4 * kGuard, [this] { return released_; });
      }
      httplib::Client client(upstream_);
      const auto forwarded =
          client.Post("/item_get", request.body, "application/x-www-form-urlencoded");
      if (forwarded) answer.set_content(forwarded->body, "text/xml");
    });
    running_.emplace(server_);
  }
  ~HoldingService() {
    Release();
    running_.reset();
  }

  std::string Base() const { return running_->Base(); }
  void Hold(const std::string& item_id) {
    std::lock_guard lock(mutex_);
    held_.insert(item_id);
  }
  void Release() {
    {
      std::lock_guard lock(mutex_);
      released_ = true;
    }
    released_changed_.notify_all();
  }

 private:
  bool Held(const std::string& id) {
    std::lock_guard lock(mutex_);
    return held_.count(id) > 0;
  }

  std::string upstream_;
  httplib::Server server_;
  std::mutex mutex_;
  std::condition_variable released_changed_;
  std::set<std::string> held_;
  bool released_ = false;
  std::optional<testing::RunningServer> running_;
};

class GenerationJobTest : public testing::JobFixture {
 protected:
  // Keys of service A only, so every item request passes the holding service.
  GenerationJobTest() : JobFixture({.key_suffix = "99", .idle_guard = kGuard}) {}

  void SetUp() override {
    JobFixture::SetUp();
    holding_ = std::make_unique<HoldingService>(sandbox_->MainBase());
    services_.service_a_base = holding_->Base();
  }

  int CountLines(const std::string& needle) const {
    int count = 0;
    for (const std::string& line : log_.Lines()) count += line.find(needle) != std::string::npos;
    return count;
  }

  // The package's lines (UTF-8), each without its CR LF; fails when a line lacks one.
  std::vector<std::string> PackageLines() const {
    const std::string text = GbkToUtf8(testing::ReadFile(save_path_));
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
      const std::size_t end = text.find("\r\n", at);
      EXPECT_NE(end, std::string::npos) << "a line without CR LF";
      if (end == std::string::npos) break;
      lines.push_back(text.substr(at, end - at));
      at = end + 2;
    }
    return lines;
  }

  std::unique_ptr<HoldingService> holding_;
};

TEST_F(GenerationJobTest, EveryRowIsTakenOnceAndTheSuccessfulRowsLeaveTheList) {
  const std::vector<ItemEntry> rows = CatalogueRows(12);
  store_.AppendRows(rows);
  GenerationJob& job = MakeJob();
  ASSERT_TRUE(job.StartJob());
  ASSERT_TRUE(WaitIdle());

  EXPECT_EQ(Completion(), (JobTotals{12, 12, 0, true}));
  EXPECT_EQ(job.Totals(), (JobTotals{12, 12, 0, true}));
  EXPECT_EQ(store_.RowCount(), 0);
  EXPECT_EQ(CountLines("  去除空ID宝贝【实际宝贝数量为12  个宝贝】\r\n"), 1);
  // Each row is taken once, by a worker numbered 1 to 5, and named by its title.
  for (int r = 1; r <= 12; ++r) {
    const std::string row = " 第：" + std::to_string(r) + "/12 个宝贝";
    int starts = 0;
    int dones = 0;
    for (const std::string& line : log_.Lines()) {
      starts += IsWorkerLine(line, "", "  开始下载" + row + ":" + rows[r - 1].title + "\r\n");
      dones += IsWorkerLine(line, " ", row + " 下载完成！\r\n");
    }
    EXPECT_EQ(starts, 1) << r;
    EXPECT_EQ(dones, 1) << r;
  }
  EXPECT_EQ(CountLines(" 个宝贝 下载完成！成功： 12 失败：0 正在写文件...\r\n"), 1);
  ASSERT_EQ(CountLines(kPackageWritten), 1);
  EXPECT_EQ(log_.Lines().back().substr(log_.Lines().back().find(' ')), " 文件写成功！\r\n");

  const std::vector<std::string> lines = PackageLines();
  ASSERT_EQ(lines.size(), 3u + 12u);  // the 5.x header has three lines
  EXPECT_THAT(lines[0], StartsWith("version 1.00,"));
  for (const ItemEntry& row : rows) {
    int found = 0;
    for (std::size_t i = 3; i < lines.size(); ++i) {
      found += lines[i].find("," + row.item_id + ",") != std::string::npos;
    }
    EXPECT_EQ(found, 1) << row.item_id;
  }
  bool has_main_picture = false;
  for (const auto& entry : std::filesystem::directory_iterator(folder_ / "package")) {
    has_main_picture |= entry.path().extension() == ".tbi";
  }
  EXPECT_TRUE(has_main_picture);
}

TEST_F(GenerationJobTest, AnItemThatCannotBeFetchedStaysInTheList) {
  std::vector<ItemEntry> rows = CatalogueRows(2);
  // Same title as a copied row: the list must lose the copied row, not the first of that title.
  rows.insert(rows.begin(), {rows[1].title, "1.00", "", "99999999999999"});
  store_.AppendRows(rows);
  store_.SelectRow(0, true);  // selected before the start, yet not copied
  ASSERT_TRUE(MakeJob().StartJob());
  ASSERT_TRUE(WaitIdle());

  EXPECT_EQ(Completion(), (JobTotals{3, 2, 1, true}));
  ASSERT_EQ(store_.RowCount(), 1);
  EXPECT_EQ(store_.Row(0), rows[0]);
  EXPECT_EQ(PackageLines().size(), 3u + 2u);
}

TEST_F(GenerationJobTest, RowsWithoutAnItemNumberAreRemovedBeforeTheStart) {
  std::vector<ItemEntry> rows = CatalogueRows(2);
  rows.insert(rows.begin() + 1, 3, ItemEntry{"空", "", "", ""});
  store_.AppendRows(rows);
  ASSERT_TRUE(MakeJob().StartJob());
  ASSERT_TRUE(WaitIdle());

  EXPECT_EQ(CountLines("  去除空ID宝贝【实际宝贝数量为2  个宝贝】\r\n"), 1);
  EXPECT_EQ(Completion(), (JobTotals{2, 2, 0, true}));
  EXPECT_EQ(CountLines("/2 个宝贝 下载完成！\r\n"), 2);
  EXPECT_EQ(store_.RowCount(), 0);
}

TEST_F(GenerationJobTest, AnItemListedTwiceIsCopiedOnce) {
  // As a list file edited by hand may hold them: the same items again, one under another title.
  std::vector<ItemEntry> rows = CatalogueRows(2);
  rows.push_back({"另一个标题", "1.00", "", rows[0].item_id});
  rows.push_back(rows[1]);
  store_.AppendRows(rows);
  ASSERT_TRUE(MakeJob().StartJob());
  ASSERT_TRUE(WaitIdle());

  EXPECT_EQ(CountLines("  去除空ID宝贝【实际宝贝数量为2  个宝贝】\r\n"), 1);
  EXPECT_EQ(Completion(), (JobTotals{2, 2, 0, true}));
  EXPECT_EQ(CountLines("另一个标题"), 0) << "the first row of an item is the one copied";
  const std::vector<std::string> lines = PackageLines();
  ASSERT_EQ(lines.size(), 3u + 2u);
  for (const ItemEntry& row : {rows[0], rows[1]}) {
    int found = 0;
    for (std::size_t i = 3; i < lines.size(); ++i) {
      found += lines[i].find("," + row.item_id + ",") != std::string::npos;
    }
    EXPECT_EQ(found, 1) << row.item_id;
  }
  EXPECT_EQ(store_.RowCount(), 0);
}

TEST_F(GenerationJobTest, ARowListWithoutItemNumbersWritesNoPackage) {
  store_.AppendRows(std::vector<ItemEntry>(3, ItemEntry{"空", "", "", ""}));
  ASSERT_TRUE(IniFile(folder_ / "options/options.ini").Write("SAVE", "type", "4"));
  settings_.Load(IniFile(folder_ / "options/options.ini"));
  ASSERT_EQ(settings_.package_format(), PackageFormat::k4x);
  ASSERT_TRUE(MakeJob().StartJob());
  ASSERT_TRUE(WaitIdle());

  EXPECT_EQ(Completion(), (JobTotals{0, 0, 0, false}));
  EXPECT_EQ(CountLines("  去除空ID宝贝【实际宝贝数量为0  个宝贝】\r\n"), 1);
  EXPECT_EQ(CountLines(" 第：0/0 个宝贝 下载完成！成功： 0 失败：0 正在写文件...\r\n"), 1);
  EXPECT_EQ(CountLines("  没有复制成功的宝贝，未生成数据包文件！\r\n"), 1);
  EXPECT_FALSE(std::filesystem::exists(save_path_));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "package")) << "the empty picture folder goes";
}

TEST_F(GenerationJobTest, AJobThatCopiesNothingLeavesTheFileAtTheSavePath) {
  const std::vector<ItemEntry> rows = {{"无此宝贝", "1.00", "", "99999999999991"},
                                       {"也无此宝贝", "2.00", "", "99999999999992"}};
  store_.AppendRows(rows);
  testing::WriteFile(save_path_, "an earlier package\r\n");
  testing::WriteFile(folder_ / "package/earlier.tbi", "an earlier picture");
  const auto before = testing::FolderSnapshot(folder_.path());
  ASSERT_TRUE(MakeJob().StartJob());
  ASSERT_TRUE(WaitIdle());

  EXPECT_EQ(Completion(), (JobTotals{2, 0, 2, false}));
  EXPECT_EQ(CountLines(" 下载完成！成功： 0 失败：2 正在写文件...\r\n"), 1);
  EXPECT_EQ(CountLines("  没有复制成功的宝贝，未生成数据包文件！\r\n"), 1);
  EXPECT_EQ(CountLines(kPackageWritten), 0);
  EXPECT_EQ(testing::FolderSnapshot(folder_.path()), before);
  EXPECT_EQ(store_.Rows(), rows);
}

TEST_F(GenerationJobTest, AStopBeforeAnyItemFinishedLeavesTheFileAtTheSavePath) {
  const std::vector<ItemEntry> rows = CatalogueRows(3);
  for (const ItemEntry& row : rows) holding_->Hold(row.item_id);
  store_.AppendRows(rows);
  testing::WriteFile(save_path_, "an earlier package\r\n");
  GenerationJob& job = MakeJob();
  ASSERT_TRUE(job.StartJob());
  ASSERT_TRUE(job.StopJob(GenerationJob::FinishedRows::kWrite));
  ASSERT_TRUE(WaitIdle());

  EXPECT_EQ(Completion(), (JobTotals{3, 0, 3, false}));
  EXPECT_EQ(testing::ReadFile(save_path_), "an earlier package\r\n");
  EXPECT_FALSE(std::filesystem::exists(folder_ / "package"));
  EXPECT_EQ(store_.Rows(), rows);
}

// Each refusal is a message before anything starts: no file, record line or list row changes.
TEST_F(GenerationJobTest, OptionsThatWouldMakeThePackageWrongRefuseTheJob) {
  const std::string percent_message =
      "价格调整的百分比必须是大于0的数字，请在设置中改正后再生成数据包！";
  const std::string stock_message = "统一库存的数量必须是0或正整数，请在设置中改正后再生成数据包！";
  struct Case {
    bool price_adjust;
    std::string percent;
    bool stock_uniform;
    std::string stock;
    std::string message;
  };
  const std::vector<Case> cases = {
      {true, "abc", false, "100", percent_message},   {true, "", false, "100", percent_message},
      {true, "0", false, "100", percent_message},     {true, "-10", false, "100", percent_message},
      {true, "1e308", false, "100", percent_message}, {false, "100", true, "-1", stock_message},
      {false, "100", true, "1.5", stock_message},     {false, "100", true, "", stock_message},
      {false, "100", true, "十", stock_message},      {true, "x", true, "x", percent_message},
  };
  std::vector<ItemEntry> rows = CatalogueRows(2);
  rows.push_back(rows[0]);  // a repeat the clean-up would drop
  rows.push_back({"空", "", "", ""});
  store_.AppendRows(rows);
  testing::WriteFile(save_path_, "an earlier package\r\n");
  const auto before = testing::FolderSnapshot(folder_.path());
  GenerationJob& job = MakeJob();
  for (const Case& c : cases) {
    SettingsControls controls = settings_.Controls();
    controls.price_adjust = c.price_adjust;
    controls.price_percent = c.percent;
    controls.stock_uniform = c.stock_uniform;
    controls.stock_value = c.stock;
    settings_.SetControls(controls);
    messages_.clear();
    EXPECT_FALSE(job.StartJob()) << c.percent << " " << c.stock;
    EXPECT_EQ(messages_, std::vector<std::string>{c.message}) << c.percent << " " << c.stock;
  }
  EXPECT_EQ(testing::FolderSnapshot(folder_.path()), before);
  EXPECT_TRUE(log_.Lines().empty());
  EXPECT_EQ(store_.Rows(), rows);
  EXPECT_FALSE(job.running());
  EXPECT_EQ(Completion(), std::nullopt);
}

TEST_F(GenerationJobTest, APictureFolderThatCannotBeCreatedRefusesTheJob) {
  const std::vector<ItemEntry> rows = CatalogueRows(2);
  store_.AppendRows(rows);
  testing::WriteFile(save_path_, "an earlier package\r\n");
  testing::WriteFile(folder_ / "package", "a file where the picture folder would go");
  // A save path below a file: no folder can be made there.
  testing::WriteFile(folder_ / "plain-file", "not a folder");
  const auto before = testing::FolderSnapshot(folder_.path());
  GenerationJob& job = MakeJob();
  EXPECT_FALSE(job.StartJob());
  app_state_.SetSavePath(PathUtf8(folder_ / "plain-file" / "package.csv"));
  EXPECT_FALSE(job.StartJob());
  EXPECT_EQ(
      messages_,
      (std::vector<std::string>{
          "无法创建数据包的图片文件夹（同名的文件已存在，或没有写入权限），请更换保存路径：" +
              PathUtf8(folder_ / "package"),
          "保存路径所在的文件夹不存在，请更换保存路径：" + PathUtf8(folder_ / "plain-file")}));
  EXPECT_EQ(testing::FolderSnapshot(folder_.path()), before);
  EXPECT_TRUE(log_.Lines().empty());
  EXPECT_EQ(store_.Rows(), rows);
  EXPECT_FALSE(job.running());
}

TEST_F(GenerationJobTest, StartRefusals) {
  GenerationJob& job = MakeJob();
  EXPECT_FALSE(job.StartJob());  // no rows: nothing, not even a message
  EXPECT_TRUE(messages_.empty());

  store_.AppendRows(CatalogueRows(2));
  app_state_.SetSavePath("");
  EXPECT_FALSE(job.StartJob());
  app_state_.SetSavePath(save_path_);

  std::vector<ItemEntry> many(1001, ItemEntry{"空", "", "", ""});
  many[0] = CatalogueRows(1)[0];
  store_.Clear();
  store_.AppendRows(many);
  EXPECT_FALSE(job.StartJob());  // the limit counts the rows before the clean-up
  EXPECT_EQ(store_.RowCount(), 1001);

  EXPECT_EQ(messages_, (std::vector<std::string>{kEmptySavePath, kTooManyRows}));
  EXPECT_TRUE(log_.Lines().empty());
  EXPECT_FALSE(job.running());
}

TEST_F(GenerationJobTest, AThousandRowsStart) {
  std::vector<ItemEntry> rows(1000, CatalogueRows(1)[0]);
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i].item_id += std::to_string(i);
  store_.AppendRows(rows);
  GenerationJob& job = MakeJob();
  ASSERT_TRUE(job.TogglePause());  // a pause left over from before is dropped at the start
  ASSERT_TRUE(job.StartJob());
  EXPECT_EQ(job.PauseCaption(), kPauseCaption);
  EXPECT_TRUE(job.StopJob(GenerationJob::FinishedRows::kDiscard));
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(CountLines("  去除空ID宝贝【实际宝贝数量为1000  个宝贝】\r\n"), 1);
  EXPECT_FALSE(std::filesystem::exists(save_path_));
}

// Rows 4 and later are held at the service; the stop comes when 3 rows are done.
class StopAfterThreeTest : public GenerationJobTest {
 protected:
  void SetUp() override {
    GenerationJobTest::SetUp();
    rows_ = CatalogueRows(10);
    for (std::size_t i = 3; i < rows_.size(); ++i) holding_->Hold(rows_[i].item_id);
    store_.AppendRows(rows_);
  }

  std::vector<ItemEntry> rows_;
};

TEST_F(StopAfterThreeTest, StopWithWritingKeepsWhatWasFinished) {
  GenerationJob& job = MakeJob();
  OnProgress([&job](const JobProgress& progress) {
    if (progress.done == 3) job.StopJob(GenerationJob::FinishedRows::kWrite);
  });
  ASSERT_TRUE(job.StartJob());
  // Idle while the held answers are still outstanding: the stop cancelled those fetches.
  ASSERT_TRUE(WaitIdle());

  EXPECT_EQ(Completion(), (JobTotals{10, 3, 7, true}));
  EXPECT_EQ(PackageLines().size(), 3u + 3u);
  EXPECT_EQ(CountLines(kPackageWritten), 1);
  EXPECT_EQ(CountLines("正在写文件..."), 0);
  ASSERT_EQ(store_.RowCount(), 7);
  EXPECT_EQ(store_.Rows(), std::vector<ItemEntry>(rows_.begin() + 3, rows_.end()));
  EXPECT_FALSE(job.running());
  EXPECT_FALSE(job.StopJob(GenerationJob::FinishedRows::kWrite));
}

TEST_F(StopAfterThreeTest, StopWithoutWritingLeavesListAndDiskAlone) {
  GenerationJob& job = MakeJob();
  OnProgress([&job](const JobProgress& progress) {
    if (progress.done == 3) job.StopJob(GenerationJob::FinishedRows::kDiscard);
  });
  ASSERT_TRUE(job.StartJob());
  ASSERT_TRUE(WaitIdle());

  EXPECT_EQ(Completion(), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(save_path_));
  EXPECT_EQ(CountLines(kPackageWritten), 0);
  EXPECT_EQ(store_.Rows(), rows_);
}

TEST_F(StopAfterThreeTest, ALaterStopWithoutWritingOverrulesTheFirstAnswer) {
  GenerationJob& job = MakeJob();
  OnProgress([&job](const JobProgress& progress) {
    if (progress.done == 3) {
      job.StopJob(GenerationJob::FinishedRows::kWrite);
      job.StopJob(GenerationJob::FinishedRows::kDiscard);
    }
  });
  ASSERT_TRUE(job.StartJob());
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(Completion(), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(save_path_));
}

TEST_F(StopAfterThreeTest, PauseThenStopWritesTheRowsFinishedBeforeThePause) {
  GenerationJob& job = MakeJob();
  std::mutex mutex;
  std::condition_variable three_done;
  bool paused = false;
  OnProgress([&](const JobProgress& progress) {
    if (progress.done != 3) return;
    job.TogglePause();
    {
      std::lock_guard lock(mutex);
      paused = true;
    }
    three_done.notify_all();
  });
  ASSERT_TRUE(job.StartJob());
  {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(three_done.wait_for(lock, kGuard, [&] { return paused; }));
  }
  EXPECT_EQ(job.PauseCaption(), kResumeCaption);
  ASSERT_TRUE(job.StopJob(GenerationJob::FinishedRows::kWrite));
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(Completion(), (JobTotals{10, 3, 7, true}));
  EXPECT_EQ(PackageLines().size(), 3u + 3u);
}

TEST_F(GenerationJobTest, AStopWhileItemsFinishKeepsFileListAndTotalsInAgreement) {
  store_.AppendRows(CatalogueRows(30));
  GenerationJob& job = MakeJob();
  OnProgress([&job](const JobProgress& progress) {
    if (progress.done == 5) job.StopJob(GenerationJob::FinishedRows::kWrite);
  });
  ASSERT_TRUE(job.StartJob());
  ASSERT_TRUE(WaitIdle());

  const std::optional<JobTotals> totals = Completion();
  ASSERT_TRUE(totals);
  EXPECT_GE(totals->successes, 5);
  EXPECT_EQ(totals->successes + totals->failures, 30);
  EXPECT_EQ(static_cast<int>(PackageLines().size()) - 3, totals->successes);
  EXPECT_EQ(store_.RowCount(), 30 - totals->successes);
}

TEST_F(GenerationJobTest, APausedJobMakesNoProgressUntilResumed) {
  const std::vector<ItemEntry> rows = CatalogueRows(10);
  for (const ItemEntry& row : rows) holding_->Hold(row.item_id);
  store_.AppendRows(rows);
  GenerationJob& job = MakeJob();
  ASSERT_TRUE(job.StartJob());
  // Every worker has taken a row and waits for its answer; pause, then let the answers come.
  const auto deadline = std::chrono::steady_clock::now() + kGuard;
  while (CountLines(" 个宝贝:") < GenerationJob::kWorkerCount) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(job.TogglePause());
  EXPECT_EQ(job.PauseCaption(), kResumeCaption);
  holding_->Release();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(CountLines(" 个宝贝:"), GenerationJob::kWorkerCount);
  EXPECT_EQ(CountLines("开始获取 第："), 0);  // no record was built while paused
  EXPECT_TRUE(job.running());

  EXPECT_FALSE(job.TogglePause());
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(Completion(), (JobTotals{10, 10, 0, true}));
}

// A save path that cannot take the package is found out before any item is fetched.
TEST_F(GenerationJobTest, ASavePathThatCannotTakeThePackageIsRefusedBeforeAnyItem) {
  const std::vector<ItemEntry> rows = CatalogueRows(2);
  store_.AppendRows(rows);
  sandbox_->ClearRequests();
  std::filesystem::create_directory(save_path_);
  const auto before = testing::FolderSnapshot(folder_.path());
  GenerationJob& job = MakeJob();
  EXPECT_FALSE(job.StartJob());
  EXPECT_EQ(messages_, std::vector<std::string>{"保存路径是一个文件夹，请选择一个数据包文件名（如 "
                                                "数据包.csv）：" +
                                                save_path_});
  EXPECT_EQ(sandbox_->RequestCount("gateway") + sandbox_->RequestCount("service_a") +
                sandbox_->RequestCount("service_b"),
            0u);
  EXPECT_EQ(testing::FolderSnapshot(folder_.path()), before);
  EXPECT_EQ(store_.Rows(), rows);
  EXPECT_FALSE(job.running());
}

// The window hands the save path on as it was picked: a link is followed there too, so the
// package takes the place of the file it points at and its pictures lie beside that file.
TEST_F(GenerationJobTest, ASavePathThatIsALinkPutsThePackageAndItsPicturesWhereItPoints) {
  namespace fs = std::filesystem;
  if (!testing::ThisPlatform().links) GTEST_SKIP() << "the Windows C++ library makes no links";
  store_.AppendRows(CatalogueRows(2));
  const fs::path target = folder_ / "real" / "target.csv";
  fs::create_directories(target.parent_path());
  testing::WriteFile(target, "an earlier package");
  fs::create_symlink(target, folder_ / "link.csv");
  app_state_.SetSavePath((folder_ / "link.csv").string());
  GenerationJob& job = MakeJob();
  ASSERT_TRUE(job.StartJob());
  ASSERT_TRUE(WaitIdle());

  EXPECT_EQ(Completion(), (JobTotals{2, 2, 0, true}));
  EXPECT_EQ(job.PackageFile(), target.string());
  EXPECT_THAT(GbkToUtf8(testing::ReadFile(target)), StartsWith("version 1.00,"));
  EXPECT_TRUE(fs::is_symlink(folder_ / "link.csv"));
  EXPECT_FALSE(fs::exists(folder_ / "link"));
  ASSERT_TRUE(fs::is_directory(folder_ / "real" / "target"));
  EXPECT_FALSE(fs::is_empty(folder_ / "real" / "target"));
}

TEST_F(GenerationJobTest, AFailedWriteKeepsTheRowsAndSaysWhy) {
  store_.AppendRows(CatalogueRows(2));
  GenerationJob& job = MakeJob();
  ASSERT_TRUE(job.StartJob());
  // Taken between the start and the end: the write at the end cannot replace a folder.
  std::filesystem::create_directory(save_path_);
  ASSERT_TRUE(WaitIdle());

  EXPECT_EQ(Completion(), (JobTotals{2, 2, 0, false, "该位置已有同名的文件夹"}));
  EXPECT_EQ(job.Totals(), *Completion());
  EXPECT_EQ(CountLines(kPackageWritten), 0);
  ASSERT_EQ(CountLines(kPackageWriteFailed), 1);
  EXPECT_TRUE(log_.Lines().back().ends_with("  文件写入失败！该位置已有同名的文件夹\r\n"))
      << log_.Lines().back();
  EXPECT_EQ(store_.RowCount(), 2);
}

}  // namespace
}  // namespace pelmora

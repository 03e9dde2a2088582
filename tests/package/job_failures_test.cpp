// The generation job's list of failed items and their causes, against the sandbox marketplace.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "app/model/app_state.h"
#include "app/model/ini_file.h"
#include "app/model/memory_activity_log.h"
#include "app/model/memory_item_store.h"
#include "app/model/service_settings.h"
#include "app/model/settings.h"
#include "itemdetail/item_detail_client.h"
#include "net/http_requester.h"
#include "net/page_fetcher.h"
#include "package/generation_job.h"
#include "package/item_failure.h"
#include "package/picture_downloader.h"
#include "sandbox/sandbox.h"
#include "support/temporary_folder.h"

namespace pelmora {
namespace {

constexpr auto kGuard = std::chrono::seconds(60);  // against a hang only
constexpr char kUnknownItem[] = "99999999999";

class JobFailuresTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    sandbox_ = new Sandbox();
    ASSERT_TRUE(sandbox_->Start());
  }
  static void TearDownTestSuite() { delete sandbox_; }

  void SetUp() override {
    sandbox_->SetFaults({});
    ASSERT_TRUE(sandbox_->WriteRunDirectory(folder_.path()));
    services_ = ServiceSettings::Load(folder_.path());
    for (const SandboxKey& key : sandbox_->Keys()) {
      credentials_.push_back({key.app_key, key.app_secret});
    }
    settings_.Load(IniFile(folder_ / "options/options.ini"));
    app_state_.SetSavePath((folder_ / "package.csv").string());
  }

  ItemEntry CatalogueRow(std::size_t index) const {
    const CatalogueItem& item = sandbox_->GetCatalogue().Shops()[0].items.at(index);
    return {item.title, item.price, "", item.item_id};
  }

  // Runs a job over `rows` to its end.
  GenerationJob& RunJob(const std::vector<ItemEntry>& rows) {
    store_.AppendRows(rows);
    GenerationJob& job = MakeJob();
    EXPECT_TRUE(job.StartJob());
    EXPECT_TRUE(WaitIdle());
    return job;
  }

  GenerationJob& MakeJob() {
    client_ = std::make_unique<ItemDetailClient>(credentials_, services_, fetcher_, log_);
    downloader_ = std::make_unique<PictureDownloader>(requester_, fetcher_, settings_, log_);
    JobCallbacks callbacks;
    callbacks.on_progress = [this](const JobProgress& progress) {
      if (on_progress_) on_progress_(progress);
    };
    callbacks.on_running_changed = [this](bool running) {
      {
        std::lock_guard lock(mutex_);
        running_ = running;
      }
      running_changed_.notify_all();
    };
    job_ = std::make_unique<GenerationJob>(JobServices{.store = store_,
                                                       .log = log_,
                                                       .settings = settings_,
                                                       .app_state = app_state_,
                                                       .client = *client_,
                                                       .downloader = *downloader_,
                                                       .services = services_},
                                           callbacks);
    return *job_;
  }

  bool WaitIdle() {
    std::unique_lock lock(mutex_);
    return running_changed_.wait_for(lock, kGuard, [this] { return !running_; });
  }

  static Sandbox* sandbox_;
  testing::TemporaryFolder folder_;
  ServiceSettings services_;
  CredentialList credentials_;
  Settings settings_;
  AppState app_state_;
  MemoryItemStore store_;
  MemoryActivityLog log_;
  PageFetcher fetcher_{1};  // short, for the time-out case
  HttpRequester requester_{5};
  std::function<void(const JobProgress&)> on_progress_;  // set before the job starts
  std::mutex mutex_;
  std::condition_variable running_changed_;
  bool running_ = false;

  // Last, so the job's workers are gone before anything their callbacks touch.
  std::unique_ptr<ItemDetailClient> client_;
  std::unique_ptr<PictureDownloader> downloader_;
  std::unique_ptr<GenerationJob> job_;
};

Sandbox* JobFailuresTest::sandbox_ = nullptr;

TEST_F(JobFailuresTest, OnlyTheFailedItemsAreListedInRowOrderWithTheirListTitles) {
  const std::vector<ItemEntry> rows = {
      CatalogueRow(0),
      {"不存在的宝贝, 名称里有逗号", "1.00", "", kUnknownItem},
      {"坏的答复", "2.00", "", std::string(kHostileBrokenXmlItem)},
      CatalogueRow(1),
  };
  GenerationJob& job = RunJob(rows);

  EXPECT_EQ(job.Totals(), (JobTotals{4, 2, 2, true}));
  const std::vector<ItemFailure> failed = job.FailedItems();
  ASSERT_EQ(failed.size(), 2u);
  EXPECT_EQ(failed[0].row, 2);
  EXPECT_EQ(failed[0].title, "不存在的宝贝, 名称里有逗号");
  EXPECT_EQ(failed[0].item_id, kUnknownItem);
  EXPECT_EQ(failed[0].kind, FailureKind::kErrorAnswer);
  EXPECT_EQ(FailureCauseText(failed[0]), "接口返回错误：Remote service error");
  EXPECT_EQ(failed[1].row, 3);
  EXPECT_EQ(failed[1].title, "坏的答复");
  EXPECT_EQ(failed[1].kind, FailureKind::kEmptyTitle);
  EXPECT_EQ(FailureCauseText(failed[1]), "答复中没有宝贝名称");
  // The list names exactly the rows the job left behind.
  EXPECT_EQ(store_.Rows(), (std::vector<ItemEntry>{rows[1], rows[2]}));
}

// One item under one fault; every request of every route meets it.
struct CauseCase {
  std::string name;
  std::function<void(SandboxFaults&, ServiceSettings&, const CredentialList&)> prepare;
  std::string item_id;
  FailureKind kind;
  std::string cause;
};

void PrintTo(const CauseCase& cause_case, std::ostream* out) { *out << cause_case.name; }

class FailureCauseTest : public JobFailuresTest, public ::testing::WithParamInterface<CauseCase> {};

TEST_P(FailureCauseTest, TheItemIsListedWithItsCause) {
  const CauseCase& c = GetParam();
  SandboxFaults faults;
  c.prepare(faults, services_, credentials_);
  sandbox_->SetFaults(faults);
  const ItemEntry row = c.item_id.empty() ? CatalogueRow(2) : ItemEntry{"宝贝", "1", "", c.item_id};
  GenerationJob& job = RunJob({row});

  EXPECT_EQ(job.Totals(), (JobTotals{1, 0, 1, false}));
  const std::vector<ItemFailure> failed = job.FailedItems();
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(failed[0].row, 1);
  EXPECT_EQ(failed[0].title, row.title);
  EXPECT_EQ(failed[0].item_id, row.item_id);
  EXPECT_EQ(failed[0].kind, c.kind);
  EXPECT_EQ(FailureCauseText(failed[0]), c.cause);
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, FailureCauseTest,
    ::testing::Values(
        CauseCase{"UnknownItem", [](auto&, auto&, auto&) {}, kUnknownItem,
                  FailureKind::kErrorAnswer, "接口返回错误：Remote service error"},
        CauseCase{"EveryKeyFailing",
                  [](auto& faults, auto&, const CredentialList& credentials) {
                    for (const CredentialPair& pair : credentials) {
                      faults.failing_keys.insert(pair.app_key);
                    }
                  },
                  "", FailureKind::kErrorAnswer, "接口返回错误：App Call Limited"},
        CauseCase{"ServerError", [](auto& faults, auto&, auto&) { faults.error_share = 1; }, "",
                  FailureKind::kTransport, "网络请求失败：HTTP 500"},
        CauseCase{"NotFoundFirst",
                  [](auto& faults, auto&, auto&) {
                    faults.first_failures = 1;  // a 4xx is final: not asked again
                    faults.first_failure_status = 404;
                  },
                  "", FailureKind::kTransport, "网络请求失败：HTTP 404"},
        CauseCase{"Reset", [](auto& faults, auto&, auto&) { faults.reset_share = 1; }, "",
                  FailureKind::kTransport, "网络请求失败：连接中断"},
        CauseCase{"Truncated", [](auto& faults, auto&, auto&) { faults.truncate_share = 1; }, "",
                  FailureKind::kTransport, "网络请求失败：连接中断"},
        CauseCase{"Hang",
                  [](auto& faults, auto&, auto&) {
                    faults.hang_share = 1;
                    faults.hang_ms = 2500;  // past the one-second time-out of the fetcher
                  },
                  "", FailureKind::kTransport, "网络请求失败：超时"},
        CauseCase{"NothingListens",
                  [](auto&, ServiceSettings& services, auto&) {
                    services.gateway_base = services.service_a_base = services.service_b_base =
                        "http://127.0.0.1:1";
                  },
                  "", FailureKind::kTransport, "网络请求失败：连接被拒绝"},
        CauseCase{"BrokenAnswer", [](auto&, auto&, auto&) {}, std::string(kHostileBrokenXmlItem),
                  FailureKind::kEmptyTitle, "答复中没有宝贝名称"},
        CauseCase{"EmptyAnswers", [](auto& faults, auto&, auto&) { faults.empty_answers = true; },
                  "", FailureKind::kEmptyTitle, "答复中没有宝贝名称"}),
    [](const ::testing::TestParamInfo<CauseCase>& info) { return info.param.name; });

TEST_F(JobFailuresTest, AStopWithWritingListsEveryRowItDidNotFinish) {
  SandboxFaults faults;
  faults.latency_ms = 100;
  sandbox_->SetFaults(faults);
  std::vector<ItemEntry> rows = {{"不存在的宝贝", "1.00", "", kUnknownItem}};
  for (std::size_t i = 0; i < 11; ++i) rows.push_back(CatalogueRow(i));
  store_.AppendRows(rows);
  GenerationJob& job = MakeJob();
  on_progress_ = [&job](const JobProgress& progress) {
    if (progress.done == 1) job.StopJob(true);
  };
  ASSERT_TRUE(job.StartJob());
  ASSERT_TRUE(WaitIdle());

  const JobTotals totals = job.Totals();
  const std::vector<ItemFailure> failed = job.FailedItems();
  ASSERT_EQ(static_cast<int>(failed.size()), totals.failures);
  EXPECT_EQ(totals.successes + totals.failures, 12);
  int stopped = 0;
  for (std::size_t i = 0; i < failed.size(); ++i) {
    const ItemFailure& failure = failed[i];
    if (i > 0) {
      EXPECT_LT(failed[i - 1].row, failure.row);
    }
    ASSERT_GE(failure.row, 1);
    ASSERT_LE(failure.row, 12);
    EXPECT_EQ(failure.title, rows[static_cast<std::size_t>(failure.row - 1)].title);
    EXPECT_EQ(failure.item_id, rows[static_cast<std::size_t>(failure.row - 1)].item_id);
    if (failure.kind == FailureKind::kStopped) {
      ++stopped;
      EXPECT_EQ(FailureCauseText(failure), "任务已中止，宝贝未完成");
    } else {
      // Only the unknown item can have failed on its own before the stop.
      EXPECT_EQ(failure.item_id, kUnknownItem);
      EXPECT_EQ(failure.kind, FailureKind::kErrorAnswer);
    }
  }
  // At the stop five rows at most were in hand: the rest had never started.
  EXPECT_GE(stopped, 12 - GenerationJob::kWorkerCount - 1);
  // The listed rows are the ones left in the list, in its order.
  std::vector<std::string> listed, left;
  for (const ItemFailure& failure : failed) listed.push_back(failure.item_id);
  for (const ItemEntry& entry : store_.Rows()) left.push_back(entry.item_id);
  EXPECT_EQ(listed, left);

  // The next job starts its list afresh.
  store_.Clear();
  sandbox_->SetFaults({});
  store_.AppendRows({CatalogueRow(0)});
  on_progress_ = nullptr;
  ASSERT_TRUE(job.StartJob());
  ASSERT_TRUE(WaitIdle());
  EXPECT_TRUE(job.FailedItems().empty());
}

}  // namespace
}  // namespace pelmora

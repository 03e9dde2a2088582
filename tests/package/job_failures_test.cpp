// The generation job's list of failed items and their causes, against the sandbox marketplace.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "job_fixture.h"
#include "model/service_settings.h"
#include "package/generation_job.h"
#include "package/item_failure.h"
#include "sandbox/sandbox.h"

namespace pelmora {
namespace {

constexpr auto kGuard = std::chrono::seconds(60);  // against a hang only
constexpr char kUnknownItem[] = "99999999999";

class JobFailuresTest : public testing::JobFixture {
 protected:
  // A short fetcher time-out for the time-out case, which a loaded machine still answers within.
  JobFailuresTest()
      : JobFixture(
            {.fetcher_timeout_seconds = 2, .requester_timeout_seconds = 5, .idle_guard = kGuard}) {}

  // Runs a job over `rows` to its end.
  GenerationJob& RunJob(const std::vector<ItemEntry>& rows) {
    // The rows go into the store before the job starts. MakeJob then builds the client and
    // downloader from the fixture's members as they stand, so a test that alters services_ or
    // credentials_ does so before calling RunJob. The returned reference ends with the next
    // MakeJob, which replaces job_.
    store_.AppendRows(rows);
    GenerationJob& job = MakeJob();
    EXPECT_TRUE(job.StartJob());
    // WaitIdle returns at once while running_ is false, so this relies on the job having reported
    // that it runs by the time StartJob returns.
    EXPECT_TRUE(WaitIdle());
    return job;
  }
};

TEST_F(JobFailuresTest, OnlyTheFailedItemsAreListedInRowOrderWithTheirListTitles) {
  // The two failing rows stand between two good ones, so the rows expected below, 2 and 3, are
  // positions in the item list counted from 1, not places in the failure list.
  const std::vector<ItemEntry> rows = {
      CatalogueRow(0),
      {"不存在的宝贝, 名称里有逗号", "1.00", "", kUnknownItem},
      {"坏的答复", "2.00", "", std::string(kHostileBrokenXmlItem)},
      CatalogueRow(1),
  };
  GenerationJob& job = RunJob(rows);

  // Four rows give two successes and two failures. The last field is true here and false in the
  // one-row cases below, where nothing succeeds.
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
  // Runs before the faults reach the sandbox and before the job is built, so it may change either
  // the faults or the service addresses.
  std::function<void(SandboxFaults&, ServiceSettings&, const CredentialList&)> prepare;
  // Empty stands for a good catalogue item, so that the fault alone makes it fail.
  std::string item_id;
  FailureKind kind;
  std::string cause;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// object's raw bytes.
void PrintTo(const CauseCase& cause_case, std::ostream* out) { *out << cause_case.name; }

// JobFixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class FailureCauseTest : public JobFailuresTest, public ::testing::WithParamInterface<CauseCase> {};

TEST_P(FailureCauseTest, TheItemIsListedWithItsCause) {
  const CauseCase& c = GetParam();
  SandboxFaults faults;
  // prepare edits the local faults, which take effect only with SetFaults, and services_, which
  // the client takes up when RunJob builds it. Both therefore have to happen before RunJob.
  c.prepare(faults, services_, credentials_);
  sandbox_->SetFaults(faults);
  const ItemEntry row = c.item_id.empty() ? CatalogueRow(2) : ItemEntry{"宝贝", "1", "", c.item_id};
  GenerationJob& job = RunJob({row});

  // The single row must be counted as a failure, not dropped: one row, no success, one failure.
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
                    // Every app key the job holds is made to fail, so changing to another key
                    // cannot rescue the item.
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
                    faults.hang_ms = 5000;  // past the two-second time-out of the fetcher
                  },
                  "", FailureKind::kTransport, "网络请求失败：超时"},
        CauseCase{"NothingListens",
                  [](auto&, ServiceSettings& services, auto&) {
                    // All three bases are moved together, since a single one left in place could
                    // still answer the item and hide the refused connection.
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
  // Slow answers keep other rows open when the first one finishes, so the stop arrives with work
  // left to list.
  faults.latency_ms = 100;
  sandbox_->SetFaults(faults);
  std::vector<ItemEntry> rows = {{"不存在的宝贝", "1.00", "", kUnknownItem}};
  // Eleven good rows after the unknown one make the twelve that the checks below count on.
  for (std::size_t i = 0; i < 11; ++i) rows.push_back(CatalogueRow(i));
  store_.AppendRows(rows);
  GenerationJob& job = MakeJob();
  // RunJob does not fit here, because the hook needs the job before it starts. The fixture calls
  // the hook on a worker with mutex_ released, so StopJob can be called from it even if that leads
  // to callbacks that take the same mutex.
  OnProgress([&job](const JobProgress& progress) {
    if (progress.done == 1) job.StopJob(GenerationJob::FinishedRows::kWrite);
  });
  ASSERT_TRUE(job.StartJob());
  ASSERT_TRUE(WaitIdle());

  const JobTotals totals = job.Totals();
  const std::vector<ItemFailure> failed = job.FailedItems();
  ASSERT_EQ(static_cast<int>(failed.size()), totals.failures);
  // Rows cut off by the stop count as failures, so successes and failures still add up to all
  // twelve rows.
  EXPECT_EQ(totals.successes + totals.failures, 12);
  int stopped = 0;
  for (std::size_t i = 0; i < failed.size(); ++i) {
    const ItemFailure& failure = failed[i];
    // Strictly rising row numbers show both the list order and that no row is listed twice,
    // whichever worker gave it up first.
    if (i > 0) {
      EXPECT_LT(failed[i - 1].row, failure.row);
    }
    // These bounds must hold before row - 1 is used as an index into rows.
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
  // Finished rows leave the store and unfinished ones stay, so the two sequences must match in
  // content and order.
  EXPECT_EQ(listed, left);

  // The next job starts its list afresh.
  store_.Clear();
  sandbox_->SetFaults({});
  store_.AppendRows({CatalogueRow(0)});
  // Without this the old hook would stop the new job as soon as its only row brought done to 1.
  OnProgress(nullptr);
  // The same job object is started again; a new one would have an empty list anyway and show
  // nothing about the reset.
  ASSERT_TRUE(job.StartJob());
  ASSERT_TRUE(WaitIdle());
  EXPECT_TRUE(job.FailedItems().empty());
}

}  // namespace
}  // namespace pelmora

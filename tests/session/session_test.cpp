#include "session/session.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/utf8_path.h"
#include "sandbox/sandbox.h"
#include "support/file_address.h"
#include "support/pattern_matchers.h"
#include "support/platform_rules.h"
#include "support/temporary_folder.h"
#include "support/test_clock.h"
#include "text/encoding.h"

namespace pelmora {
namespace {

using ::testing::Contains;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// Guards against a hang; never a measure of speed.
constexpr auto kGuard = std::chrono::seconds(30);

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sandbox_.Start());
    ASSERT_TRUE(sandbox_.WriteRunDirectory(folder_.path()));
    testing::WriteFile(folder_ / "options/options.ini",
                       "[SAVE]\r\ntype=4\r\n[DL_PIC]\r\nfall=1\r\n");
  }

  std::vector<ItemEntry> CatalogueRows(std::size_t count) const {
    std::vector<ItemEntry> rows;
    for (const CatalogueItem& item : sandbox_.GetCatalogue().Shops()[0].items) {
      if (rows.size() == count) break;
      rows.push_back({item.title, item.price, "", item.item_id});
    }
    return rows;
  }

  Sandbox sandbox_;
  testing::TemporaryFolder folder_;
};

TEST_F(SessionTest, LoadsBothSettingsFilesAndSetsTheDefaultSavePath) {
  Session session(folder_.path());

  EXPECT_EQ(session.run_directory(), folder_.path());
  EXPECT_EQ(session.OptionsFile().path(), folder_ / "options/options.ini");
  EXPECT_EQ(session.services().provisioning_address, sandbox_.ProvisioningAddress());
  EXPECT_EQ(session.services().item_page_host, sandbox_.ItemPageHost());
  EXPECT_EQ(session.settings().package_format(), PackageFormat::k4x);
  EXPECT_EQ(session.settings().failure_policy(), FailurePolicy::kKeep);
  EXPECT_EQ(session.app_state().collection_mode(), CollectionMode::kNone);

  const std::string folder = PathUtf8(folder_.path()) + testing::ThisPlatform().separator;
  const std::string save_path = session.app_state().save_path();
  ASSERT_THAT(save_path, StartsWith(folder));
  EXPECT_THAT(save_path.substr(folder.size()), testing::MatchesPattern("csv[0-9]{10,}\\.csv"));
  EXPECT_EQ(session.app_state().save_target().save_folder, folder);
  EXPECT_THAT(session.app_state().save_target().save_base_name,
              testing::MatchesPattern("csv[0-9]{10,}"));
}

TEST_F(SessionTest, WithoutCredentialsThereIsNoJob) {
  // The provisioning answer is empty: nothing usable came back.
  testing::WriteFile(folder_ / "empty_list.txt", "");
  testing::WriteFile(folder_ / "options/services.ini",
                     "[services]\r\nprovisioning_address=" +
                         testing::FileAddress(folder_ / "empty_list.txt") + "\r\n");
  Session session(folder_.path());

  EXPECT_EQ(session.CreateJob({}), nullptr);
  EXPECT_FALSE(session.LoadCredentials());
  EXPECT_TRUE(session.credentials().empty());
  EXPECT_EQ(session.CreateJob({}), nullptr);
}

TEST_F(SessionTest, LoadsTheCredentialsOnceAndRunsAJobOverItsStore) {
  Session session(folder_.path());
  ASSERT_TRUE(session.LoadCredentials());
  ASSERT_EQ(session.credentials().size(), sandbox_.Keys().size());
  for (std::size_t i = 0; i < sandbox_.Keys().size(); ++i) {
    EXPECT_EQ(session.credentials()[i].app_key, sandbox_.Keys()[i].app_key);
    EXPECT_EQ(session.credentials()[i].app_secret, sandbox_.Keys()[i].app_secret);
  }
  // The list is read-only once loaded: a second load neither fetches nor replaces it.
  const CredentialList* loaded = &session.credentials();
  const std::size_t fetches = sandbox_.RequestCount("provisioning");
  EXPECT_TRUE(session.LoadCredentials());
  EXPECT_EQ(&session.credentials(), loaded);
  EXPECT_EQ(sandbox_.RequestCount("provisioning"), fetches);

  std::vector<std::string> lines;
  std::vector<int> row_counts;
  session.log().AddObserver([&](const std::string& line) { lines.push_back(line); });
  session.store().AddRowCountObserver([&](int rows) { row_counts.push_back(rows); });
  session.store().AppendRows(CatalogueRows(6));
  const std::string save_path = PathUtf8(folder_ / "package.csv");
  session.app_state().SetSavePath(save_path);

  std::mutex mutex;
  std::condition_variable idle_changed;
  bool idle = false;
  std::optional<JobTotals> totals;
  JobCallbacks callbacks;
  callbacks.on_completion = [&](const JobTotals& job_totals) {
    std::lock_guard lock(mutex);
    totals = job_totals;
  };
  callbacks.on_running_changed = [&](bool running) {
    std::lock_guard lock(mutex);
    idle = !running;
    idle_changed.notify_all();
  };
  std::unique_ptr<GenerationJob> job = session.CreateJob(callbacks);
  ASSERT_NE(job, nullptr);
  ASSERT_TRUE(job->StartJob());
  {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(idle_changed.wait_for(lock, kGuard, [&] { return idle; }));
    EXPECT_EQ(totals, (JobTotals{6, 6, 0, true}));
  }
  job.reset();

  EXPECT_EQ(session.store().RowCount(), 0);
  EXPECT_EQ(row_counts.back(), 0);
  EXPECT_THAT(lines, Contains(EndsWith(" 文件写成功！\r\n")));
  // The 4.x format chosen in options.ini reached the job.
  EXPECT_THAT(GbkToUtf8(testing::ReadFile(save_path)), StartsWith("宝贝名称,宝贝类目,店铺类目,"));
}

TEST_F(SessionTest, CollectsIntoItsStoreInTheModeOfItsState) {
  Session session(folder_.path());
  const CatalogueItem& item = sandbox_.GetCatalogue().Shops()[0].items[0];
  session.app_state().SetCollectionMode(CollectionMode::kSingleItem);

  std::unique_ptr<ItemCollector> collector = session.CreateCollector();
  collector->AddToList("http://" + sandbox_.ItemPageHost() + "/item.htm?id=" + item.item_id);
  collector->WaitUntilIdle();

  ASSERT_EQ(session.store().RowCount(), 1);
  // Read from the sandbox's item host, which only services.ini names.
  EXPECT_EQ(session.store().Row(0).item_id, item.item_id);
  EXPECT_FALSE(session.store().Row(0).title.empty());
}

// The record, the default save path and the gateway's time stamps all read the session's clock:
// a gateway on the same clock, years behind the system's, takes every request.
TEST_F(SessionTest, EverythingItStampsReadsItsClock) {
  const auto clock = std::make_shared<TestClock>(2014, 10, 10, 9, 5, 7);
  SandboxOptions options;
  options.clock = clock.get();
  Sandbox sandbox(options);
  ASSERT_TRUE(sandbox.Start());
  ASSERT_TRUE(sandbox.WriteRunDirectory(folder_.path()));
  Session session(folder_.path(), Session::kDefaultKeptLogLines, clock);

  EXPECT_EQ(session.app_state().save_path(),
            PathUtf8(folder_.path()) + testing::Native("/csv1412903107.csv"));
  clock->Advance(std::chrono::seconds{1});
  session.log().AppendRecord("  x\r\n");
  EXPECT_EQ(session.log().Lines().back(), "2014年10月10日9时5分8秒  x\r\n");

  ASSERT_TRUE(session.LoadCredentials());
  for (const CatalogueItem& item : sandbox.GetCatalogue().Shops()[0].items) {
    if (session.store().RowCount() == 10) break;
    session.store().AppendRows({{item.title, item.price, "", item.item_id}});
  }
  session.app_state().SetSavePath(PathUtf8(folder_ / "package.csv"));
  std::promise<JobTotals> totals;
  JobCallbacks callbacks;
  callbacks.on_completion = [&](const JobTotals& job_totals) { totals.set_value(job_totals); };
  std::unique_ptr<GenerationJob> job = session.CreateJob(callbacks);
  ASSERT_TRUE(job->StartJob());
  std::future<JobTotals> done = totals.get_future();
  ASSERT_EQ(done.wait_for(kGuard), std::future_status::ready);
  EXPECT_EQ(done.get(), (JobTotals{10, 10, 0, true}));
  EXPECT_GT(sandbox.RequestCount("gateway"), 0u);
  // A refused time stamp would have sent the item to the next credentials.
  EXPECT_THAT(session.log().Lines(), Not(Contains(HasSubstr("正在重试"))));
}

// A session that prints its record as it goes keeps none of it.
TEST_F(SessionTest, KeepsNoMoreRecordLinesThanAskedWhileObserversSeeThemAll) {
  Session session(folder_.path(), 2);
  int seen = 0;
  session.log().AddObserver([&](const std::string&) { ++seen; });
  for (int i = 0; i < 5; ++i) session.log().AppendRecord("  line\r\n");
  EXPECT_EQ(seen, 5);
  EXPECT_EQ(session.log().Lines().size(), 2u);
}

}  // namespace
}  // namespace pelmora

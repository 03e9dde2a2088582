#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/utf8_path.h"
#include "itemdetail/item_detail_client.h"
#include "model/app_state.h"
#include "model/ini_file.h"
#include "model/memory_activity_log.h"
#include "model/memory_item_store.h"
#include "model/service_settings.h"
#include "model/settings.h"
#include "net/http_requester.h"
#include "net/page_fetcher.h"
#include "package/generation_job.h"
#include "package/picture_downloader.h"
#include "sandbox/sandbox.h"
#include "support/temporary_folder.h"

namespace pelmora::testing {

// What a suite of job tests sets differently.
struct JobFixtureOptions {
  std::string key_suffix{};  // only the keys whose app key ends so; empty takes every key
  int fetcher_timeout_seconds = 10;
  int requester_timeout_seconds = 10;
  std::chrono::seconds idle_guard{30};  // against a hang only
};

// A generation job over a run folder written by the suite-wide sandbox, with everything the job
// works with and a record of what it told its front end.
class JobFixture : public ::testing::Test {
 protected:
  explicit JobFixture(const JobFixtureOptions& options)
      : options_(options),
        fetcher_(options_.fetcher_timeout_seconds),
        requester_(options_.requester_timeout_seconds) {}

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
      if (key.app_key.ends_with(options_.key_suffix)) {
        credentials_.push_back({key.app_key, key.app_secret});
      }
    }
    settings_.Load(IniFile(folder_ / "options/options.ini"));
    save_path_ = PathUtf8(folder_ / "package.csv");
    app_state_.SetSavePath(save_path_);
  }

  // The list row of the first shop's item at `index`.
  ItemEntry CatalogueRow(std::size_t index) const {
    const CatalogueItem& item = sandbox_->GetCatalogue().Shops()[0].items.at(index);
    return {item.title, item.price, "", item.item_id};
  }

  // The first `count` items of the first shop (fewer when it has fewer).
  std::vector<ItemEntry> CatalogueRows(std::size_t count) const {
    const std::size_t available = sandbox_->GetCatalogue().Shops()[0].items.size();
    std::vector<ItemEntry> rows;
    for (std::size_t i = 0; i < std::min(count, available); ++i) rows.push_back(CatalogueRow(i));
    return rows;
  }

  GenerationJob& MakeJob() {
    client_ = std::make_unique<ItemDetailClient>(credentials_, services_, fetcher_, log_);
    downloader_ =
        std::make_unique<PictureDownloader>(requester_, fetcher_, settings_, log_, namer_);
    JobCallbacks callbacks;
    callbacks.on_message = [this](const std::string& text) { messages_.push_back(text); };
    callbacks.on_completion = [this](const JobTotals& totals) {
      std::lock_guard lock(mutex_);
      completion_ = totals;
    };
    callbacks.on_progress = [this](const JobProgress& progress) {
      std::function<void(const JobProgress&)> hook;
      {
        std::lock_guard lock(mutex_);
        hook = progress_hook_;
      }
      if (hook) hook(progress);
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

  // Runs on a worker after every finished row; null for none.
  void OnProgress(std::function<void(const JobProgress&)> hook) {
    std::lock_guard lock(mutex_);
    progress_hook_ = std::move(hook);
  }

  // Waits (with a generous guard against a hang) until the job told its front end it is idle.
  bool WaitIdle() {
    std::unique_lock lock(mutex_);
    return running_changed_.wait_for(lock, options_.idle_guard, [this] { return !running_; });
  }

  std::optional<JobTotals> Completion() {
    std::lock_guard lock(mutex_);
    return completion_;
  }

  inline static Sandbox* sandbox_ = nullptr;

  const JobFixtureOptions options_;
  TemporaryFolder folder_;
  ServiceSettings services_;
  CredentialList credentials_;
  Settings settings_;
  AppState app_state_;
  std::string save_path_;
  MemoryItemStore store_;
  MemoryActivityLog log_;
  PageFetcher fetcher_;
  HttpRequester requester_;
  PictureNamer namer_{SystemClock::Instance()};
  std::vector<std::string> messages_;
  std::mutex mutex_;
  std::condition_variable running_changed_;
  bool running_ = false;
  std::optional<JobTotals> completion_;
  std::function<void(const JobProgress&)> progress_hook_;

  // Last, so the job's workers are gone before anything their callbacks touch.
  std::unique_ptr<ItemDetailClient> client_;
  std::unique_ptr<PictureDownloader> downloader_;
  std::unique_ptr<GenerationJob> job_;
};

}  // namespace pelmora::testing

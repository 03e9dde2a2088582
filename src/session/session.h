#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stop_token>

#include "acquire/item_collector.h"
#include "base/clock.h"
#include "itemdetail/credential_list.h"
#include "itemdetail/item_detail_client.h"
#include "model/app_state.h"
#include "model/ini_file.h"
#include "model/item_store.h"
#include "model/memory_activity_log.h"
#include "model/memory_item_store.h"
#include "model/service_settings.h"
#include "model/settings.h"
#include "net/http_requester.h"
#include "net/page_fetcher.h"
#include "package/generation_job.h"
#include "package/picture_downloader.h"

namespace pelmora {

// The composition root: owns the core's long-lived objects for one run directory and builds the
// collector and the generation job over them. The window and each command of pelmora-cli start
// from one Session; front ends watch the store and the operation record through their observers.
// Collectors and jobs it creates hold references into it and must be destroyed before it.
class Session {
 public:
  // What the operation record keeps for Lines() by default; observers see every line regardless.
  static constexpr std::size_t kDefaultKeptLogLines = 1000;

  // Loads services.ini and options.ini and sets the default save path. `max_kept_log_lines`
  // bounds the lines the operation record keeps (0: none, for a front end that prints them).
  // Everything it makes reads the time from `clock`.
  explicit Session(std::filesystem::path run_directory,
                   std::size_t max_kept_log_lines = kDefaultKeptLogLines,
                   std::shared_ptr<const Clock> clock = std::make_shared<SystemClock>());
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  const std::filesystem::path& run_directory() const { return run_directory_; }
  const Clock& clock() const { return *clock_; }
  // run_directory/options/options.ini
  IniFile OptionsFile() const;

  Settings& settings() { return settings_; }
  const ServiceSettings& services() const { return services_; }
  ItemStore& store() { return store_; }
  MemoryActivityLog& log() { return log_; }
  AppState& app_state() { return app_state_; }
  const PageFetcher& fetcher() const { return fetcher_; }
  const HttpRequester& requester() const { return requester_; }

  // Fetches the credential list from the provisioning address; blocks, so call it off the UI
  // thread. False when the list came back empty (the program cannot work without one). Once a
  // list has loaded it stays for the session: the jobs read it while they run.
  bool LoadCredentials(std::stop_token stop = {});
  // Empty until LoadCredentials() succeeded.
  const CredentialList& credentials() const;

  std::unique_ptr<ItemCollector> CreateCollector();
  // Null until LoadCredentials() succeeded: there is no job without credentials.
  std::unique_ptr<GenerationJob> CreateJob(JobCallbacks callbacks);

 private:
  const ItemDetailClient* client() const;

  const std::filesystem::path run_directory_;
  const std::shared_ptr<const Clock> clock_;
  const ServiceSettings services_;
  Settings settings_;
  const HttpRequester requester_;
  const PageFetcher fetcher_;
  MemoryItemStore store_;
  MemoryActivityLog log_;
  AppState app_state_;
  // One for the session: a stamp that ran ahead of the clock in one job must not come round
  // again in the next.
  PictureNamer picture_namer_;
  const PictureDownloader downloader_;

  mutable std::mutex client_mutex_;
  std::unique_ptr<const ItemDetailClient> client_;  // set once, by LoadCredentials()
};

}  // namespace pelmora

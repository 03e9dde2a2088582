#include "session/session.h"

#include <mutex>
#include <utility>

#include "base/process_tuning.h"
#include "model/run_paths.h"

namespace pelmora {

Session::Session(std::filesystem::path run_directory, std::size_t max_kept_log_lines,
                 std::shared_ptr<const Clock> clock)
    : run_directory_(std::move(run_directory)),
      clock_(std::move(clock)),
      services_(ServiceSettings::Load(run_directory_)),
      requester_(services_.request_timeout_seconds),
      fetcher_(services_.fetch_timeout_seconds),
      log_(max_kept_log_lines, *clock_),
      picture_namer_(*clock_),
      downloader_(requester_, fetcher_, settings_, log_, picture_namer_) {
  KeepHeapFlatAcrossJobs();
  settings_.Load(OptionsFile());
  app_state_.SetSavePath(DefaultSavePath(run_directory_, *clock_));
}

IniFile Session::OptionsFile() const { return IniFile(run_directory_ / "options" / "options.ini"); }

bool Session::LoadCredentials(std::stop_token stop) {
  if (client() != nullptr) return true;
  CredentialList list = pelmora::LoadCredentials(requester_, services_.provisioning_address, stop);
  if (list.empty()) return false;
  auto loaded =
      std::make_unique<const ItemDetailClient>(std::move(list), services_, fetcher_, log_, *clock_);
  std::lock_guard lock(client_mutex_);
  // Two loads at once: the first to finish stays, so no reference handed out is left dangling.
  if (!client_) client_ = std::move(loaded);
  return true;
}

const CredentialList& Session::credentials() const {
  static const CredentialList kNone;
  const ItemDetailClient* loaded = client();
  return loaded != nullptr ? loaded->credentials() : kNone;
}

std::unique_ptr<ItemCollector> Session::CreateCollector() {
  return std::make_unique<ItemCollector>(app_state_, store_, log_,
                                         CollectorSettings::From(services_));
}

std::unique_ptr<GenerationJob> Session::CreateJob(JobCallbacks callbacks) {
  const ItemDetailClient* loaded = client();
  if (loaded == nullptr) return nullptr;
  return std::make_unique<GenerationJob>(JobServices{.store = store_,
                                                     .log = log_,
                                                     .settings = settings_,
                                                     .app_state = app_state_,
                                                     .client = *loaded,
                                                     .downloader = downloader_,
                                                     .services = services_},
                                         std::move(callbacks));
}

const ItemDetailClient* Session::client() const {
  std::lock_guard lock(client_mutex_);
  return client_.get();
}

}  // namespace pelmora

#include "package/generation_job.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <unordered_set>
#include <utility>

#include "base/stoppable_wait.h"
#include "base/utf8_path.h"
#include "base/write_failure_text.h"
#include "listio/save_path_check.h"
#include "package/item_record.h"
#include "package/job_options_check.h"
#include "package/messages.h"
#include "package/package_file.h"
#include "text/xml_document.h"

namespace pelmora {

GenerationJob::GenerationJob(const JobServices& services, JobCallbacks callbacks)
    : store_(services.store),
      log_(services.log),
      settings_(services.settings),
      app_state_(services.app_state),
      client_(services.client),
      downloader_(services.downloader),
      services_(services.services),
      callbacks_(std::move(callbacks)) {}

GenerationJob::~GenerationJob() {
  {
    std::lock_guard lock(mutex_);
    // The workers still running leave without finishing the job.
    if (phase_ == Phase::kRunning || phase_ == Phase::kStopping) phase_ = Phase::kIdle;
    stop_source_.request_stop();
  }
  workers_.clear();
}

bool GenerationJob::StartJob() {
  {
    std::lock_guard lock(mutex_);
    if (phase_ != Phase::kIdle) return false;
  }
  const int row_count = store_.RowCount();
  if (row_count == 0) return false;
  const std::string save_path = app_state_.save_path();
  if (save_path.empty()) {
    if (callbacks_.on_message) callbacks_.on_message(package_text::kEmptySavePath);
    return false;
  }
  if (row_count > kRowLimit) {
    if (callbacks_.on_message) callbacks_.on_message(package_text::kTooManyRows);
    return false;
  }
  // Options that would make the package wrong refuse the job before anything is changed.
  if (const std::optional<std::string_view> refusal = OptionsRefusal(settings_.Controls())) {
    if (callbacks_.on_message) callbacks_.on_message(std::string(*refusal));
    return false;
  }
  const SavePathCheck place = CheckSavePath(save_path);
  if (!place.ok()) {
    if (callbacks_.on_message) callbacks_.on_message(place.refusal);
    return false;
  }
  // Every item's main pictures go into the picture folder, so a job without one would write a
  // package naming pictures that are not there.
  const SaveTarget target = place.target;
  const std::filesystem::path picture_folder = Utf8Path(target.picture_folder());
  std::error_code error;
  const bool picture_folder_created = std::filesystem::create_directory(picture_folder, error);
  if (!std::filesystem::is_directory(picture_folder, error)) {
    if (callbacks_.on_message) {
      callbacks_.on_message(package_text::PictureFolderRefusal(PathUtf8(picture_folder)));
    }
    return false;
  }

  // A list file edited by hand may hold an item twice: only its first row is copied.
  std::unordered_set<std::string> listed;
  store_.DeleteRowsIf([&listed](const ItemEntry& entry) {
    return entry.item_id.empty() || !listed.insert(entry.item_id).second;
  });
  // Only the rows this job copies may leave the list at its end.
  for (const int row : store_.SelectedRows()) store_.SelectRow(row, false);
  const int total = store_.RowCount();
  log_.AppendRecord(package_text::CleanUpLine(total));

  // The workers of the last job have left their loops; this only waits for their threads' ends.
  workers_.clear();
  {
    std::lock_guard lock(mutex_);
    phase_ = Phase::kRunning;
    total_ = total;
    cursor_ = 0;
    finished_workers_ = 0;
    successes_ = 0;
    failures_ = 0;
    done_ = 0;
    written_ = false;
    package_error_.clear();
    write_on_stop_ = false;
    rows_.clear();
    failed_items_.clear();
    finished_rows_.assign(static_cast<std::size_t>(total), false);
    save_path_ = place.package_file;
    save_target_ = target;
    picture_folder_created_ = picture_folder_created;
    stop_source_ = std::stop_source();
  }
  {
    std::lock_guard lock(pause_mutex_);
    paused_ = false;
  }

  SetRunning(true);
  const std::stop_token stop = stop_source_.get_token();
  for (int n = 1; n <= kWorkerCount; ++n) {
    workers_.emplace_back([this, n, stop] { RunWorker(n, stop); });
  }
  return true;
}

bool GenerationJob::TogglePause() {
  bool paused = false;
  {
    std::lock_guard lock(pause_mutex_);
    paused_ = !paused_;
    paused = paused_;
  }
  pause_changed_.notify_all();
  return paused;
}

std::string_view GenerationJob::PauseCaption() const {
  std::lock_guard lock(pause_mutex_);
  return paused_ ? package_text::kResumeCaption : package_text::kPauseCaption;
}

bool GenerationJob::StopJob(FinishedRows finished_rows) {
  const bool write_finished = finished_rows == FinishedRows::kWrite;
  std::lock_guard lock(mutex_);
  if (phase_ == Phase::kStopping) {
    // A later "stop without writing" overrules an earlier answer; never the other way round.
    if (!write_finished) write_on_stop_ = false;
    return true;
  }
  if (phase_ != Phase::kRunning) return false;
  phase_ = Phase::kStopping;
  write_on_stop_ = write_finished;
  // From here on no worker adds a row (each tests the phase under this lock before it adds), so
  // what is written is exactly what was finished now.
  stop_source_.request_stop();
  return true;
}

bool GenerationJob::running() const {
  std::lock_guard lock(mutex_);
  return phase_ != Phase::kIdle;
}

JobTotals GenerationJob::Totals() const {
  std::lock_guard lock(mutex_);
  return {total_, successes_, failures_, written_, package_error_};
}

std::string GenerationJob::PackageFile() const {
  std::lock_guard lock(mutex_);
  return save_path_;
}

std::vector<ItemFailure> GenerationJob::FailedItems() const {
  std::lock_guard lock(mutex_);
  return failed_items_;
}

bool GenerationJob::PassPauseGate(std::stop_token stop) {
  std::unique_lock lock(pause_mutex_);
  WaitUnlessStopped(pause_changed_, lock, stop, [this] { return !paused_; });
  return !stop.stop_requested();
}

void GenerationJob::RunWorker(int worker_number, std::stop_token stop) {
  XmlDocument document;
  int credential_cursor = 0;
  int row = 0;
  SaveTarget target;
  int total = 0;
  {
    std::lock_guard lock(mutex_);
    target = save_target_;
    total = total_;
  }

  while (PassPauseGate(stop)) {
    {
      std::lock_guard lock(mutex_);
      if (phase_ != Phase::kRunning || cursor_ >= total_) break;
      row = ++cursor_;
    }
    const ItemEntry entry = store_.Row(row - 1);
    log_.AppendRecord(package_text::StartItemLine(worker_number, row, total, entry.title));

    const ItemProgress progress{worker_number, row, total};
    const FetchResult answer = client_.FetchWithRotation(entry.item_id, row, worker_number,
                                                         document, credential_cursor, stop);
    if (!PassPauseGate(stop)) break;
    ItemRecord record = BuildItemRecord(progress, entry.item_id, document, settings_, log_);
    if (!PassPauseGate(stop)) break;
    // An item without a title fails whatever its pictures, so none is fetched to lie unnamed.
    std::optional<UnstoredPicture> unstored;
    if (!record.title.empty()) {
      unstored = downloader_.DownloadPictures(progress, record, document, target, stop);
    }
    if (stop.stop_requested()) break;

    bool added = false;
    JobProgress now;
    {
      const PackageFormat format = settings_.package_format();
      const std::string package_row = record.title.empty() || unstored
                                          ? ""
                                          : FormatRow(record, format, services_.tmall_page_host);
      std::optional<ItemFailure> failure;
      if (unstored) {
        failure = PictureNotStoredFailure(row, entry, WriteFailureText(unstored->write));
      } else if (package_row.empty()) {
        failure = DiagnoseFailure(row, entry, answer, document);
      }
      std::lock_guard lock(mutex_);
      if (phase_ != Phase::kRunning) break;
      if (failure) {
        failed_items_.push_back(std::move(*failure));
      } else {
        rows_ += package_row;
        ++successes_;
        added = true;
      }
      finished_rows_[static_cast<std::size_t>(row - 1)] = true;
      ++done_;
      now = {done_, done_ - successes_, total_};
    }
    if (added) store_.SelectRow(row - 1, true);
    log_.AppendRecord(package_text::ItemDoneLine(worker_number, row, total));
    if (callbacks_.on_progress) callbacks_.on_progress(now);
  }

  Phase phase = Phase::kIdle;
  bool write_on_stop = false;
  {
    std::lock_guard lock(mutex_);
    if (++finished_workers_ < kWorkerCount) return;
    phase = phase_;
    write_on_stop = write_on_stop_;
    if (phase == Phase::kRunning || phase == Phase::kStopping) phase_ = Phase::kFinishing;
  }
  if (phase == Phase::kRunning) {
    CompleteJob(worker_number, row);
  } else if (phase == Phase::kStopping) {
    FinishStoppedJob(write_on_stop);
  }
}

void GenerationJob::CompleteJob(int worker_number, int last_row) {
  JobTotals totals;
  {
    std::lock_guard lock(mutex_);
    failures_ = total_ - successes_;
    totals = {total_, successes_, failures_, false};
  }
  log_.AppendRecord(package_text::WritingLine(worker_number, last_row, totals.total,
                                              totals.successes, totals.failures));
  WriteAndConclude();
}

void GenerationJob::FinishStoppedJob(bool write_finished) {
  if (write_finished) {
    {
      // Rows never started, and items abandoned in progress, count as failures.
      std::lock_guard lock(mutex_);
      failures_ = total_ - successes_;
    }
    WriteAndConclude();
  } else {
    SetRunning(false);
  }
}

void GenerationJob::ListUnfinishedRows() {
  std::vector<int> unfinished;
  {
    std::lock_guard lock(mutex_);
    for (int row = 1; row <= total_; ++row) {
      if (!finished_rows_[static_cast<std::size_t>(row - 1)]) unfinished.push_back(row);
    }
  }
  // The list rows are read outside the job lock; no one changes them until the job is idle.
  std::vector<ItemFailure> stopped;
  for (const int row : unfinished) {
    ItemEntry entry = store_.Row(row - 1);
    ItemFailure& failure = stopped.emplace_back();
    failure.row = row;
    failure.title = std::move(entry.title);
    failure.item_id = std::move(entry.item_id);
    failure.kind = FailureKind::kStopped;
  }
  std::lock_guard lock(mutex_);
  failed_items_.insert(failed_items_.end(), stopped.begin(), stopped.end());
  std::sort(failed_items_.begin(), failed_items_.end(),
            [](const ItemFailure& a, const ItemFailure& b) { return a.row < b.row; });
}

void GenerationJob::WriteAndConclude() {
  ListUnfinishedRows();
  std::string rows;
  std::string save_path;
  std::filesystem::path picture_folder;
  bool picture_folder_created = false;
  JobTotals totals;
  {
    std::lock_guard lock(mutex_);
    rows = rows_;
    save_path = save_path_;
    picture_folder = save_target_.picture_folder();
    picture_folder_created = picture_folder_created_;
    totals = {total_, successes_, failures_, false};
  }
  WriteResult written;
  if (totals.successes == 0) {
    // A package of the header alone would replace whatever is at the save path (perhaps an
    // earlier package) with nothing.
    log_.AppendRecord(package_text::kNothingCopied);
    if (picture_folder_created) {
      std::error_code kept;  // a folder that is not empty stays
      std::filesystem::remove(picture_folder, kept);
    }
  } else {
    written = WritePackage(rows, settings_.package_format(), save_path);
  }
  totals.written = written.ok;
  if (totals.written) {
    log_.AppendRecord(package_text::kPackageWritten);
    store_.DeleteSelectedRows();
  } else if (totals.successes > 0) {
    // The rows stay in the list, so the user loses nothing to a file that is not there.
    totals.package_error = WriteFailureText(written);
    log_.AppendRecord(std::string(package_text::kPackageWriteFailed) + totals.package_error +
                      "\r\n");
  }
  {
    std::lock_guard lock(mutex_);
    written_ = totals.written;
    package_error_ = totals.package_error;
  }
  if (callbacks_.on_completion) callbacks_.on_completion(totals);
  SetRunning(false);
}

void GenerationJob::SetRunning(bool running) {
  if (!running) {
    std::lock_guard lock(mutex_);
    phase_ = Phase::kIdle;
  }
  if (callbacks_.on_running_changed) callbacks_.on_running_changed(running);
}

}  // namespace pelmora

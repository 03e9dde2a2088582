#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "itemdetail/item_detail_client.h"
#include "model/activity_log.h"
#include "model/app_state.h"
#include "model/item_store.h"
#include "model/run_paths.h"
#include "model/service_settings.h"
#include "model/settings.h"
#include "package/item_failure.h"
#include "package/picture_downloader.h"

namespace pelmora {

// What the completion window shows.
struct JobTotals {
  int total = 0;
  int successes = 0;
  int failures = 0;
  bool written = false;  // the package file was written
  // A package that was to be written and could not be: why, as users read it ("磁盘空间不足").
  std::string package_error{};
  friend bool operator==(const JobTotals&, const JobTotals&) = default;
};

// Rows finished so far (successful or not) and the failures among them.
struct JobProgress {
  int done = 0;
  int failures = 0;
  int total = 0;
};

// How the job talks to its front end. Every callback may run on a worker thread, never under the
// job lock; a window carries them over to its UI thread. A callback may pause or stop the job but
// must not start a new one before it has returned.
struct JobCallbacks {
  std::function<void(bool running)> on_running_changed;     // the controls' running or idle state
  std::function<void(const std::string& text)> on_message;  // a message box titled "提示"
  std::function<void(const JobTotals&)> on_completion;      // the completion window
  std::function<void(const JobProgress&)> on_progress;      // after every finished row
};

// What the job works with; the owner (a Session) keeps every one alive longer than the job.
struct JobServices {
  ItemStore& store;
  ActivityLog& log;
  const Settings& settings;
  const AppState& app_state;
  const ItemDetailClient& client;
  const PictureDownloader& downloader;
  const ServiceSettings& services;
};

// Turns the whole item list into one data package with five workers that share one cursor over
// the list. Pause and stop are cooperative: a worker waits at its pause gate or leaves at its next
// step, and a stop cancels its fetch in flight. Whatever ends the job (completion or a stop) is
// carried out by the last worker to leave, so no caller ever waits for a worker.
class GenerationJob {
 public:
  static constexpr int kWorkerCount = 5;
  static constexpr int kRowLimit = 1000;

  explicit GenerationJob(const JobServices& services, JobCallbacks callbacks = {});
  // Abandons a running job (nothing is written) and waits for its workers.
  ~GenerationJob();
  GenerationJob(const GenerationJob&) = delete;
  GenerationJob& operator=(const GenerationJob&) = delete;

  // Checks the list, the save path (CheckSavePath: the package goes where it says) and the
  // options, creates the picture folder, removes rows without an item number and every row whose
  // item an earlier row holds, and starts the five workers. False when nothing started; a refusal
  // is a message and changes nothing.
  bool StartJob();
  // Holds or releases every worker; returns true when the job is now paused.
  bool TogglePause();
  // What a stop does with the rows finished so far: the user's answer to the window's question.
  enum class FinishedRows { kWrite, kDiscard };
  // Ends the job. A stop that discards can still overrule one that writes until the last worker
  // has left. False when no job was running.
  bool StopJob(FinishedRows finished_rows);

  bool running() const;
  // "暂停" or "继续": the pause button's caption.
  std::string_view PauseCaption() const;
  // The counters of the running or the last job.
  JobTotals Totals() const;
  // Where the running or the last job writes its package: the save path as CheckSavePath read
  // it, links followed.
  std::string PackageFile() const;
  // The failed items of the running or the last job, in row order. When a job ends with its
  // totals, the rows it did not finish join as stopped, so there are as many as its failures.
  std::vector<ItemFailure> FailedItems() const;

 private:
  enum class Phase { kIdle, kRunning, kStopping, kFinishing };

  void RunWorker(int worker_number, std::stop_token stop);
  // Holds the worker while the job is paused; false when it is to stop.
  bool PassPauseGate(std::stop_token stop);
  // Run by the worker that leaves fifth.
  void CompleteJob(int worker_number, int last_row);
  void FinishStoppedJob(bool write_finished);
  // Lists the rows no worker finished (a stop abandoned or never started them) as stopped.
  void ListUnfinishedRows();
  // Writes the rows added so far, unless there are none; on success the successful rows leave the
  // list. Then tells the front end the totals and that the job is idle.
  void WriteAndConclude();
  void SetRunning(bool running);

  ItemStore& store_;
  ActivityLog& log_;
  const Settings& settings_;
  const AppState& app_state_;
  const ItemDetailClient& client_;
  const PictureDownloader& downloader_;
  const ServiceSettings& services_;
  JobCallbacks callbacks_;

  // The job lock.
  mutable std::mutex mutex_;
  Phase phase_ = Phase::kIdle;
  int total_ = 0;
  int cursor_ = 0;
  int finished_workers_ = 0;
  int successes_ = 0;
  int failures_ = 0;
  int done_ = 0;
  bool written_ = false;
  std::string package_error_;
  bool write_on_stop_ = false;
  std::string rows_;
  std::vector<ItemFailure> failed_items_;
  std::vector<bool> finished_rows_;  // by row number - 1: copied or failed
  std::string save_path_;
  SaveTarget save_target_;
  bool picture_folder_created_ = false;  // by this job, so it can go again when left empty

  std::stop_source stop_source_;  // shared by the workers of the current job

  mutable std::mutex pause_mutex_;
  std::condition_variable_any pause_changed_;
  bool paused_ = false;

  // Only the thread that starts jobs (and destroys this) touches the handles.
  std::vector<std::jthread> workers_;
};

}  // namespace pelmora

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/file_writer.h"
#include "cli/commands.h"
#include "cli/failure_report.h"
#include "cli/messages.h"
#include "cli/status_console.h"
#include "itemdetail/messages.h"
#include "listio/list_file.h"
#include "listio/messages.h"
#include "listio/save_path.h"
#include "model/run_paths.h"
#include "package/generation_job.h"
#include "package/messages.h"
#include "session/session.h"

namespace pelmora::cli {
namespace {

using Clock = std::chrono::steady_clock;

// Sent by the job to the main thread when it becomes idle.
constexpr int kJobEndedSignal = SIGUSR1;

struct GenerateArguments {
  std::filesystem::path list;
  std::optional<std::filesystem::path> out;
  std::optional<std::filesystem::path> remaining;
  std::optional<std::filesystem::path> failures;
};

std::string MinutesAndSeconds(double seconds) {
  const long whole = std::lround(seconds);
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
  return text;
}

// The status line of the job: rows done of all, failures, elapsed time and an estimate.
class JobStatus {
 public:
  explicit JobStatus(StatusConsole& console) : console_(console), start_(Clock::now()) {}

  void Update(const JobProgress& progress) {
    std::lock_guard lock(mutex_);
    // Workers report from their own threads; a late report of fewer rows changes nothing.
    if (progress.done < progress_.done) return;
    progress_ = progress;
    console_.SetStatus(Text());
  }

  // Keeps the elapsed time current while nothing else happens.
  void Tick() {
    std::lock_guard lock(mutex_);
    console_.SetStatus(Text());
  }

 private:
  std::string Text() const {
    constexpr int kWidth = 30;
    const double elapsed = std::chrono::duration<double>(Clock::now() - start_).count();
    const int total = progress_.total;
    const int filled = total > 0 ? progress_.done * kWidth / total : 0;
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.append(static_cast<std::size_t>(kWidth - filled), '.');
    std::string text = "[" + bar + "] " + std::to_string(progress_.done) + "/" +
                       std::to_string(total) + ", " + std::to_string(progress_.failures) +
                       " failed, " + MinutesAndSeconds(elapsed) + " elapsed";
    if (progress_.done > 0 && progress_.done < total) {
      text += ", about " + MinutesAndSeconds(elapsed / progress_.done * (total - progress_.done)) +
              " left";
    }
    return text;
  }

  StatusConsole& console_;
  const Clock::time_point start_;
  std::mutex mutex_;
  JobProgress progress_;
};

// Whether the two names lead to one file, through links and "..", whether it exists yet or not.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code error;
  if (std::filesystem::equivalent(a, b, error)) return true;
  const std::filesystem::path first = std::filesystem::weakly_canonical(a, error);
  if (error) return false;
  const std::filesystem::path second = std::filesystem::weakly_canonical(b, error);
  return !error && first == second;
}

enum class CredentialLoad { kLoaded, kFailed, kInterrupted };

// The load runs on a thread of its own while this one waits for Ctrl-C, which ends the request
// in flight or the pause between tries at once. `awaited` is blocked in every thread.
CredentialLoad LoadCredentialsUnlessInterrupted(Session& session, const sigset_t& awaited) {
  const pthread_t waiting_thread = pthread_self();
  std::stop_source stop;
  std::atomic<bool> done = false;
  bool loaded = false;
  std::jthread loader([&] {
    loaded = session.LoadCredentials(stop.get_token());
    done = true;
    pthread_kill(waiting_thread, kJobEndedSignal);
  });
  while (!done) {
    if (sigwaitinfo(&awaited, nullptr) == SIGINT) {
      stop.request_stop();
      loader.join();
      return CredentialLoad::kInterrupted;
    }
  }
  loader.join();
  return loaded ? CredentialLoad::kLoaded : CredentialLoad::kFailed;
}

int RunGenerate(const GenerateArguments& arguments, const GlobalOptions& options) {
  // The package's place is checked first, not found out after the whole job has run.
  std::optional<ChosenSavePath> chosen;
  if (arguments.out) {
    std::error_code error;
    chosen = ChooseSavePath(std::filesystem::absolute(*arguments.out, error).string());
    if (!chosen->valid) {
      std::cerr << listio_text::kBadFileName << "\n";
      return kExitBadArguments;
    }
    if (!std::filesystem::is_directory(chosen->target.save_folder, error)) {
      std::cerr << cli_text::kNoPackageFolder;
      return kExitFileError;
    }
    // The package written over the list would take the user's only copy of it.
    if (SameFile(arguments.list, chosen->path)) {
      std::cerr << cli_text::kPackageIsList;
      return kExitBadArguments;
    }
    // The remaining rows written over the package would leave no package at all.
    if (arguments.remaining && SameFile(*arguments.remaining, chosen->path)) {
      std::cerr << cli_text::kRemainingIsPackage;
      return kExitBadArguments;
    }
  }
  // The failure list written over one of the run's other files would destroy it.
  if (arguments.failures &&
      (SameFile(*arguments.failures, arguments.list) ||
       (chosen && SameFile(*arguments.failures, chosen->path)) ||
       (arguments.remaining && SameFile(*arguments.failures, *arguments.remaining)))) {
    std::cerr << cli_text::kFailuresClash;
    return kExitBadArguments;
  }

  // Ctrl-C and the job's end are taken by sigtimedwait below; every thread started from here on
  // inherits the mask, so both reach only that wait.
  sigset_t interrupt;
  sigemptyset(&interrupt);
  sigaddset(&interrupt, SIGINT);
  sigset_t awaited = interrupt;
  sigaddset(&awaited, kJobEndedSignal);
  pthread_sigmask(SIG_BLOCK, &awaited, nullptr);
  const pthread_t main_thread = pthread_self();

  const std::optional<std::filesystem::path> run_directory =
      ResolveRunDirectory(options.run_directory, options.executable_folder);
  if (!run_directory) {
    std::cerr << cli_text::kNoRunDirectory;
    return kExitFileError;
  }
  // Every record line is printed as it comes; none is needed afterwards.
  Session session(*run_directory, 0);
  switch (LoadCredentialsUnlessInterrupted(session, awaited)) {
    case CredentialLoad::kLoaded:
      break;
    case CredentialLoad::kFailed:
      std::cerr << itemdetail_text::kCredentialsFailed << '\n';
      return kExitFileError;
    case CredentialLoad::kInterrupted:
      std::cerr << cli_text::kInterruptedBeforeJob;
      return kExitFileError;
  }
  const std::optional<ImportedList> imported = ImportList(session.store(), arguments.list);
  if (!imported) {
    std::cerr << listio_text::kImportFailed << "\n";
    return kExitFileError;
  }
  if (chosen) session.app_state().SetSavePath(chosen->path, chosen->target);

  StatusConsole console;
  JobStatus status(console);
  session.log().AddObserver([&console](const std::string& line) { console.PrintLine(line); });
  if (imported->repeats > 0) {
    session.log().AppendRecord(listio_text::RepeatsSkippedLine(imported->repeats));
  }

  std::atomic<bool> idle = false;
  std::optional<JobTotals> totals;
  std::mutex totals_mutex;
  JobCallbacks callbacks;
  callbacks.on_message = [&console](const std::string& text) { console.PrintLine(text + "\n"); };
  callbacks.on_progress = [&status](const JobProgress& progress) { status.Update(progress); };
  callbacks.on_completion = [&](const JobTotals& job_totals) {
    std::lock_guard lock(totals_mutex);
    totals = job_totals;
  };
  callbacks.on_running_changed = [&idle, main_thread](bool running) {
    if (running) return;
    idle = true;
    // The wait ends now rather than at its next tick.
    pthread_kill(main_thread, kJobEndedSignal);
  };

  // A Ctrl-C that came while the credentials or the list were loading ends the run here: there
  // is nothing finished to keep, and starting the job only to stop it would replace the file at
  // the save path with an empty package.
  const timespec no_wait{0, 0};
  if (sigtimedwait(&interrupt, nullptr, &no_wait) == SIGINT) {
    std::cerr << cli_text::kInterruptedBeforeJob;
    return kExitFileError;
  }

  bool started = false;
  std::vector<ItemFailure> failed_items;
  {
    const std::unique_ptr<GenerationJob> job = session.CreateJob(callbacks);
    started = job->StartJob();
    if (started) status.Update({0, 0, job->Totals().total});
    int interrupts = 0;
    while (started && !idle) {
      const timespec wait{0, 200'000'000};
      if (sigtimedwait(&awaited, nullptr, &wait) == SIGINT) {
        ++interrupts;
        // The first Ctrl-C keeps what is finished; a second one drops it.
        if (job->StopJob(interrupts == 1)) {
          console.PrintLine(interrupts == 1 ? cli_text::kStoppingWithWrite
                                            : cli_text::kStoppingWithoutWrite);
        }
      }
      status.Tick();
    }
    failed_items = job->FailedItems();
  }
  console.Finish(StatusConsole::StatusLine::kKept);
  if (!started && session.store().RowCount() == 0) std::cerr << cli_text::kEmptyList;

  int exit_code = kExitFileError;
  bool concluded = false;  // the job ended with its totals
  {
    std::lock_guard lock(totals_mutex);
    concluded = totals.has_value();
    if (totals) {
      std::cout << package_text::kTotalLabel << totals->total << "\n"
                << package_text::kSuccessLabel << totals->successes << "\n"
                << package_text::kFailureLabel << totals->failures << "\n";
      if (totals->written) exit_code = 0;
      std::cerr << FailureCountLines(failed_items);
      if (totals->successes == 0) std::cerr << cli_text::kNothingCopied;
    }
  }
  // Like the package, the list of a job that ended with its totals; a stop without writing
  // leaves the file alone.
  if (concluded && arguments.failures) {
    const WriteResult written =
        WriteFileAtomically(*arguments.failures, FailureListCsv(failed_items));
    if (!written) {
      std::cerr << cli_text::kFailuresNotWritten << written.reason << "\n";
      exit_code = kExitFileError;
    }
  }
  // The remaining rows are those of a job that ran; a job refused leaves every file alone.
  if (started && arguments.remaining && !ExportList(session.store(), *arguments.remaining)) {
    std::cerr << listio_text::kExportFailed << "\n";
    exit_code = kExitFileError;
  }
  return exit_code;
}

}  // namespace

// `generate --list FILE [--out PACKAGE.csv] [--remaining FILE] [--failures FILE]`.
void AddGenerateCommand(CLI::App& cli, ChosenCommand& chosen) {
  CLI::App* generate = cli.add_subcommand("generate", cli_text::kGenerateDescription);
  generate->footer(cli_text::kGenerateFooter);
  const auto arguments = std::make_shared<GenerateArguments>();
  generate
      ->add_option("--list", arguments->list,
                   "the item list to copy (title||id||price||address lines)")
      ->required()
      ->check(NamesAFile())
      ->type_name("FILE");
  generate
      ->add_option("--out", arguments->out,
                   "the package file; its pictures go beside it\n"
                   "(default: csvSECONDS.csv in the run directory)")
      ->check(NamesAFile())
      ->type_name("PACKAGE.csv");
  generate
      ->add_option("--remaining", arguments->remaining,
                   "afterwards, save the rows left in the list (the failures)")
      ->check(NamesAFile())
      ->type_name("FILE");
  generate
      ->add_option("--failures", arguments->failures,
                   "afterwards, save the failed items and why, as CSV in\n"
                   "UTF-8 (title, item number, cause)")
      ->check(NamesAFile())
      ->type_name("FILE");
  generate->callback([&chosen, arguments] {
    chosen = [arguments](const GlobalOptions& options) { return RunGenerate(*arguments, options); };
  });
}

}  // namespace pelmora::cli

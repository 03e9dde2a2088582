#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/file_writer.h"
#include "base/interrupt_wait.h"
#include "base/utf8_path.h"
#include "base/write_failure_text.h"
#include "cli/commands.h"
#include "cli/failure_report.h"
#include "cli/messages.h"
#include "cli/status_console.h"
#include "itemdetail/messages.h"
#include "listio/list_file.h"
#include "listio/messages.h"
#include "listio/save_path_check.h"
#include "model/run_paths.h"
#include "package/generation_job.h"
#include "package/messages.h"
#include "session/session.h"

namespace pelmora::cli {
namespace {

using Clock = std::chrono::steady_clock;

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

// The package's place read as the window reads it; nothing when --out gives none. A place that
// cannot take the package is told on stderr, and `exit_code` says how the run ends.
std::optional<SavePathCheck> CheckedPackagePlace(const std::optional<std::filesystem::path>& out,
                                                 int& exit_code) {
  if (!out) return std::nullopt;
  // As typed: CheckSavePath applies the name's rules first and then reads a relative path from
  // the working folder. Made absolute first, on Windows "C:\tmp\." would lose its last dot.
  SavePathCheck place = CheckSavePath(PathUtf8(*out));
  switch (place.problem) {
    case SavePathProblem::kNone:
      return place;
    case SavePathProblem::kBadFileName:
      std::cerr << listio_text::kBadFileName << "\n";
      exit_code = kExitBadArguments;
      break;
    case SavePathProblem::kFolderMissing:
      std::cerr << cli_text::kNoPackageFolder;
      exit_code = kExitFileError;
      break;
    default:
      std::cerr << place.refusal << "\n";
      exit_code = kExitFileError;
      break;
  }
  return place;
}

int RunGenerate(const GenerateArguments& arguments, const GlobalOptions& options) {
  // The package's place is checked first, not found out after the whole job has run.
  int refused = 0;
  const std::optional<SavePathCheck> chosen = CheckedPackagePlace(arguments.out, refused);
  if (refused != 0) return refused;
  if (chosen) {
    // The package written over the list would take the user's only copy of it.
    if (SameFile(arguments.list, chosen->package_file)) {
      std::cerr << cli_text::kPackageIsList;
      return kExitBadArguments;
    }
    // The remaining rows written over the package would leave no package at all.
    if (arguments.remaining && SameFile(*arguments.remaining, chosen->package_file)) {
      std::cerr << cli_text::kRemainingIsPackage;
      return kExitBadArguments;
    }
  }
  // The failure list written over one of the run's other files would destroy it.
  if (arguments.failures &&
      (SameFile(*arguments.failures, arguments.list) ||
       (chosen && SameFile(*arguments.failures, chosen->package_file)) ||
       (arguments.remaining && SameFile(*arguments.failures, *arguments.remaining)))) {
    std::cerr << cli_text::kFailuresClash;
    return kExitBadArguments;
  }

  // Before any thread starts: Ctrl-C reaches only the waits of this thread from here on.
  const InterruptWait interrupts;

  const std::optional<std::filesystem::path> run_directory =
      ResolveRunDirectory(options.run_directory, options.executable_folder);
  if (!run_directory) {
    std::cerr << cli_text::kNoRunDirectory;
    return kExitFileError;
  }
  // Every record line is printed as it comes; none is needed afterwards.
  Session session(*run_directory, 0);
  // The credentials and the list load on a thread of their own, so Ctrl-C ends either at once.
  bool loaded = false;
  if (interrupts.RunUnlessInterrupted(
          [&](std::stop_token stop) { loaded = session.LoadCredentials(stop); })) {
    std::cerr << cli_text::kInterruptedBeforeJob;
    return kExitFileError;
  }
  if (!loaded) {
    std::cerr << itemdetail_text::kCredentialsFailed << '\n';
    return kExitFileError;
  }
  std::optional<ImportedList> imported;
  if (interrupts.RunUnlessInterrupted([&](std::stop_token stop) {
        imported = ImportList(session.store(), arguments.list, stop);
      })) {
    std::cerr << cli_text::kInterruptedBeforeJob;
    return kExitFileError;
  }
  if (!imported) {
    std::cerr << listio_text::kImportFailed << "\n";
    return kExitFileError;
  }
  if (chosen) session.app_state().SetSavePath(chosen->package_file, chosen->target);

  StatusConsole console;
  JobStatus status(console);
  session.log().AddObserver([&console](const std::string& line) { console.PrintLine(line); });
  RecordImport(*imported, session.log());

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
  callbacks.on_running_changed = [&idle, &interrupts](bool running) {
    if (running) return;
    idle = true;
    // The wait ends now rather than at its next tick.
    interrupts.Wake();
  };

  // A Ctrl-C that came while the list was being recorded ends the run here: there is nothing
  // finished to keep, and starting the job only to stop it would replace the file at the save
  // path with an empty package.
  if (interrupts.Interrupted()) {
    std::cerr << cli_text::kInterruptedBeforeJob;
    return kExitFileError;
  }

  bool started = false;
  std::vector<ItemFailure> failed_items;
  {
    const std::unique_ptr<GenerationJob> job = session.CreateJob(callbacks);
    started = job->StartJob();
    if (started) status.Update({0, 0, job->Totals().total});
    int stops = 0;
    while (started && !idle) {
      if (interrupts.WaitForInterrupt(std::chrono::milliseconds(200))) {
        ++stops;
        // The first Ctrl-C keeps what is finished; a second one drops it.
        if (job->StopJob(stops == 1 ? GenerationJob::FinishedRows::kWrite
                                    : GenerationJob::FinishedRows::kDiscard)) {
          console.PrintLine(stops == 1 ? cli_text::kStoppingWithWrite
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
      if (!totals->package_error.empty()) {
        std::cerr << cli_text::kPackageNotWritten << totals->package_error << "\n";
      }
    }
  }
  // Like the package, the list of a job that ended with its totals; a stop without writing
  // leaves the file alone.
  if (concluded && arguments.failures) {
    const WriteResult written =
        WriteFileAtomically(*arguments.failures, FailureListCsv(failed_items));
    if (!written) {
      std::cerr << cli_text::kFailuresNotWritten << WriteFailureText(written) << "\n";
      exit_code = kExitFileError;
    }
  }
  // The remaining rows are those of a job that ran; a job refused leaves every file alone. The
  // lines of the list that were no rows remain too.
  if (started && arguments.remaining) {
    const WriteResult saved =
        ExportList(session.store(), *arguments.remaining, imported->unreadable_lines);
    if (!saved) {
      std::cerr << listio_text::ExportFailedMessage(WriteFailureText(saved)) << "\n";
      exit_code = kExitFileError;
    }
  }
  return exit_code;
}

}  // namespace

// `generate --list FILE [--out PACKAGE.csv] [--remaining FILE] [--failures FILE]`.
void AddGenerateCommand(CLI::App& cli, ChosenCommand& chosen) {
  CLI::App* generate = cli.add_subcommand("generate", cli_text::kGenerateDescription);
  generate->footer(cli_text::kGenerateFooter);
  const auto arguments = std::make_shared<GenerateArguments>();
  AddPathOption(*generate, "--list", arguments->list,
                "the item list to copy (title||id||price||address lines)")
      ->required()
      ->check(NamesAFile())
      ->type_name("FILE");
  AddPathOption(*generate, "--out", arguments->out,
                "the package file; its pictures go beside it\n"
                "(default: csvSECONDS.csv in the run directory)")
      ->check(NamesAFile())
      ->type_name("PACKAGE.csv");
  AddPathOption(*generate, "--remaining", arguments->remaining,
                "afterwards, save the rows left in the list (the failures)")
      ->check(NamesAFile())
      ->type_name("FILE");
  AddPathOption(*generate, "--failures", arguments->failures,
                "afterwards, save the failed items and why, as CSV in\n"
                "UTF-8 (title, item number, cause)")
      ->check(NamesAFile())
      ->type_name("FILE");
  generate->callback([&chosen, arguments] {
    chosen = [arguments](const GlobalOptions& options) { return RunGenerate(*arguments, options); };
  });
}

}  // namespace pelmora::cli

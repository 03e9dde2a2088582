
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/interrupt_wait.h"
#include "base/utf8_path.h"
#include "base/write_failure_text.h"
#include "cli/commands.h"
#include "cli/messages.h"
#include "cli/status_console.h"
#include "listio/list_file.h"
#include "listio/messages.h"
#include "model/run_paths.h"
#include "session/session.h"

namespace pelmora::cli {
namespace {

constexpr int kBarCells = 30;
constexpr auto kBarInterval = std::chrono::milliseconds(100);

// The words of --mode and the collection mode each chooses.
const std::map<std::string, CollectionMode> kModes = {
    {"item", CollectionMode::kSingleItem},
    {"list", CollectionMode::kList},
    {"shop", CollectionMode::kShop},
};

struct CollectArguments {
  std::string mode;  // one of kModes
  std::filesystem::path list;
  std::vector<std::string> addresses;
};

// The status line: pages read of pages, items found.
std::string CollectStatus(const CollectProgress& progress) {
  const int filled =
      progress.page_count > 0
          ? std::min(kBarCells, progress.pages_read * kBarCells / progress.page_count)
          : 0;
  std::string bar = "  [";
  bar.append(static_cast<std::size_t>(filled), '#');
  bar.append(static_cast<std::size_t>(kBarCells - filled), '.');
  return bar + "] " + std::to_string(progress.pages_read) + "/" +
         std::to_string(progress.page_count) + " pages, " + std::to_string(progress.items_found) +
         " items";
}

bool CanWrite(const std::filesystem::path& path) {
  std::ofstream probe(path, std::ios::binary | std::ios::app);
  return static_cast<bool>(probe);
}

// Collects the addresses one after the other, each to its end; a Ctrl-C stops the press and the
// readers that run and drops the rest. True when Ctrl-C came.
bool CollectUnlessInterrupted(ItemCollector& collector, const std::vector<std::string>& addresses,
                              const InterruptWait& interrupts) {
  std::atomic<bool> done = false;
  std::jthread collecting([&] {
    // Each address is collected to the end before the next: a press while readers run would
    // restart the enumeration and lose the rest of the earlier shop.
    for (const std::string& address : addresses) {
      collector.AddToList(address);
      collector.WaitUntilIdle();
    }
    done = true;
    interrupts.Wake();
  });
  while (!done) {
    if (!interrupts.WaitForInterrupt(std::chrono::milliseconds(200))) continue;
    collector.Stop();
    return true;  // the collecting thread sees the list idle and ends
  }
  return false;
}

// Adds each address to the list in turn, as the window's "添加到列表" does, and saves the list to
// its file. An existing file is read first, so calls accumulate; its lines that are no rows are
// named in the record and saved again as they were.
int RunCollect(const CollectArguments& arguments, const GlobalOptions& options) {
  // Before any thread starts: Ctrl-C reaches only the waits of this thread from here on.
  const InterruptWait interrupts;
  const std::optional<std::filesystem::path> run_directory =
      ResolveRunDirectory(options.run_directory, options.executable_folder);
  if (!run_directory) {
    std::cerr << "pelmora-cli: the run directory cannot be created\n";
    return kExitFileError;
  }

  // Every record line is printed as it comes; none is needed afterwards.
  Session session(*run_directory, 0);
  ItemStore& store = session.store();
  std::error_code error;
  std::optional<ImportedList> imported;
  if (std::filesystem::exists(arguments.list, error)) {
    if (interrupts.RunUnlessInterrupted(
            [&](std::stop_token stop) { imported = ImportList(store, arguments.list, stop); })) {
      std::cerr << cli_text::kCollectInterruptedBeforeStart;
      return kExitFileError;
    }
    if (!imported) {
      std::cerr << "pelmora-cli: cannot read the list file " << PathUtf8(arguments.list) << "\n";
      return kExitFileError;
    }
  }
  if (!CanWrite(arguments.list)) {
    std::cerr << "pelmora-cli: cannot write the list file " << PathUtf8(arguments.list) << "\n";
    return kExitFileError;
  }
  const int rows_before = store.RowCount();

  StatusConsole console;
  session.log().AddObserver([&console](const std::string& line) { console.PrintLine(line); });
  if (imported) RecordImport(*imported, session.log());
  session.app_state().SetCollectionMode(kModes.at(arguments.mode));
  bool interrupted = false;
  {
    const std::unique_ptr<ItemCollector> collector = session.CreateCollector();
    std::jthread progress;
    if (console.terminal()) {
      progress = std::jthread([&console, &collector = *collector](std::stop_token stop) {
        while (!stop.stop_requested()) {
          console.SetStatus(CollectStatus(collector.Progress()));
          std::this_thread::sleep_for(kBarInterval);
        }
      });
    }
    interrupted = CollectUnlessInterrupted(*collector, arguments.addresses, interrupts);
  }
  console.Finish(StatusConsole::StatusLine::kErased);
  if (interrupted) std::cerr << cli_text::kCollectStopped;

  const WriteResult saved = ExportList(
      store, arguments.list, imported ? imported->unreadable_lines : std::vector<UnreadableLine>{});
  if (!saved) {
    std::cerr << "pelmora-cli: cannot write the list file " << PathUtf8(arguments.list) << ": "
              << WriteFailureText(saved) << "\n";
    return kExitFileError;
  }
  std::cout << "collect: " << store.RowCount() - rows_before << " items added, " << store.RowCount()
            << " in " << PathUtf8(arguments.list) << "\n";
  return 0;
}

}  // namespace

// `collect --mode item|list|shop --list FILE ADDRESS...`.
void AddCollectCommand(CLI::App& cli, ChosenCommand& chosen) {
  CLI::App* collect = cli.add_subcommand("collect", cli_text::kCollectDescription);
  collect->footer(cli_text::kCollectFooter);
  const auto arguments = std::make_shared<CollectArguments>();
  // A later --mode or --list takes the place of an earlier one.
  collect
      ->add_option("--mode", arguments->mode,
                   "what each address is: an item page (单品), a shop\n"
                   "category (列表) or a shop (店铺)")
      ->required()
      ->check(CLI::IsMember(kModes).description(""))
      ->type_name("item|list|shop")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  AddPathOption(*collect, "--list", arguments->list,
                "the list file (title||id||price||address lines), read\n"
                "first when it exists and saved with the items added")
      ->required()
      ->check(NamesAFile())
      ->type_name("FILE")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  collect->add_option("ADDRESS", arguments->addresses, "the pages to collect, one after the other")
      ->required()
      ->type_name("");
  collect->callback([&chosen, arguments] {
    chosen = [arguments](const GlobalOptions& options) { return RunCollect(*arguments, options); };
  });
}

}  // namespace pelmora::cli

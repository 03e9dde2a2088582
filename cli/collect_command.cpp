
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

#include "cli/commands.h"
#include "cli/messages.h"
#include "cli/status_console.h"
#include "listio/list_file.h"
#include "listio/messages.h"
#include "model/run_paths.h"
#include "session/session.h"
#include "text/encoding.h"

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

// At most kShownCharacters characters of a UTF-8 line, so a huge line does not flood the console.
std::string Shortened(const std::string& line) {
  constexpr int kShownCharacters = 80;
  int characters = 0;
  for (std::size_t at = 0; at < line.size(); ++at) {
    // A byte that does not continue a character starts one.
    if ((static_cast<unsigned char>(line[at]) & 0xC0) != 0x80 && ++characters > kShownCharacters) {
      return line.substr(0, at) + "…";
    }
  }
  return line;
}

bool CanWrite(const std::filesystem::path& path) {
  std::ofstream probe(path, std::ios::binary | std::ios::app);
  return static_cast<bool>(probe);
}

// Adds each address to the list in turn, as the window's "添加到列表" does, and saves the list to
// its file. An existing file is read first, so calls accumulate.
int RunCollect(const CollectArguments& arguments, const GlobalOptions& options) {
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
    imported = ImportList(store, arguments.list);
    if (!imported) {
      std::cerr << "pelmora-cli: cannot read the list file " << arguments.list.string() << "\n";
      return kExitFileError;
    }
    // Saving the list writes rows only: a line of anything else would be lost.
    if (!imported->unreadable_lines.empty()) {
      const UnreadableLine& stray = imported->unreadable_lines.front();
      std::cerr << "pelmora-cli: line " << stray.number << " of the list file "
                << arguments.list.string()
                << " is not an item row (title||id||price||address); nothing was changed: "
                << Shortened(GbkToUtf8(stray.bytes)) << "\n";
      return kExitFileError;
    }
  }
  if (!CanWrite(arguments.list)) {
    std::cerr << "pelmora-cli: cannot write the list file " << arguments.list.string() << "\n";
    return kExitFileError;
  }
  const int rows_before = store.RowCount();

  StatusConsole console;
  session.log().AddObserver([&console](const std::string& line) { console.PrintLine(line); });
  if (imported && imported->repeats > 0) {
    session.log().AppendRecord(listio_text::RepeatsSkippedLine(imported->repeats));
  }
  session.app_state().SetCollectionMode(kModes.at(arguments.mode));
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
    // Each address is collected to the end before the next: a press while readers run would
    // restart the enumeration and lose the rest of the earlier shop.
    for (const std::string& address : arguments.addresses) {
      collector->AddToList(address);
      collector->WaitUntilIdle();
    }
  }
  console.Finish(StatusConsole::StatusLine::kErased);

  if (!ExportList(store, arguments.list)) {
    std::cerr << "pelmora-cli: cannot write the list file " << arguments.list.string() << "\n";
    return kExitFileError;
  }
  std::cout << "collect: " << store.RowCount() - rows_before << " items added, " << store.RowCount()
            << " in " << arguments.list.string() << "\n";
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
  collect
      ->add_option("--list", arguments->list,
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

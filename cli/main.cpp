#include <array>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "base/program_folder.h"
#include "cli/commands.h"

namespace {

using pelmora::cli::GlobalOptions;

struct Command {
  std::string_view name;
  int (*run)(const std::vector<std::string>&, const GlobalOptions&);
};

constexpr std::array kCommands = {
    Command{"credentials", pelmora::cli::RunCredentials},
    Command{"collect", pelmora::cli::RunCollect},
    Command{"generate", pelmora::cli::RunGenerate},
};

int Usage() {
  std::cerr << "usage: pelmora-cli [--run-dir DIR] COMMAND [ARGUMENTS...]\n"
               "commands:\n"
               "  credentials encode APP_KEY APP_SECRET\n"
               "  collect --mode item|list|shop --list FILE ADDRESS...\n"
               "  generate --list FILE [--out PACKAGE.csv] [--remaining FILE] [--failures FILE]\n";
  return pelmora::cli::kExitBadArguments;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> words(argv + 1, argv + argc);
  GlobalOptions options;
  options.executable_folder = pelmora::ProgramFolder();

  std::size_t next = 0;
  if (next < words.size() && words[next] == "--run-dir") {
    if (next + 1 >= words.size()) return Usage();
    options.run_directory = words[next + 1];
    next += 2;
  }
  if (next >= words.size()) return Usage();
  for (const Command& command : kCommands) {
    if (words[next] == command.name) {
      return command.run({words.begin() + static_cast<std::ptrdiff_t>(next) + 1, words.end()},
                         options);
    }
  }
  return Usage();
}

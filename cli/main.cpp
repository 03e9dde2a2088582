#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "base/console_output.h"
#include "base/program_arguments.h"
#include "base/program_folder.h"
#include "base/version.h"
#include "cli/commands.h"
#include "cli/messages.h"
#include "cli/usage_formatter.h"

namespace {

// The command whose words were read last, where the words went wrong.
const CLI::App& LastCommand(const CLI::App& cli) {
  const CLI::App* command = &cli;
  while (!command->get_subcommands().empty()) command = command->get_subcommands().front();
  return *command;
}

// The error and the usage of the command it concerns, on stderr.
int BadArguments(const CLI::App& cli, const CLI::ParseError& error) {
  const CLI::App& command = LastCommand(cli);
  std::string what = error.what();
  // CLI11 reports a missing command or argument before the words it could not place.
  if (const std::vector<std::string> unplaced = command.remaining(); !unplaced.empty()) {
    what = "not expected:";
    for (const std::string& word : unplaced) what += " " + word;
  }
  std::cerr << "pelmora-cli: " << what << "\n" << pelmora::cli::UsageText(command);
  return pelmora::cli::kExitBadArguments;
}

}  // namespace

// CLI11 reports the user's words through the catch below; what else it throws is a mistake in
// how the words are described, which every run meets at once.
int main(int argc, char** argv) {  // NOLINT(bugprone-exception-escape)
  namespace cli_text = pelmora::cli_text;
  pelmora::PrepareConsoleOutput();
  CLI::App cli(cli_text::kProgramDescription, "pelmora-cli");
  // Set before the commands are added, which take both from here.
  cli.formatter(std::make_shared<pelmora::cli::UsageFormatter>());
  cli.set_help_flag("-h,--help", "print this help and end");
  cli.set_version_flag("--version", "pelmora-cli " PELMORA_VERSION, "print the version and end");
  pelmora::cli::GlobalOptions options;
  pelmora::cli::AddPathOption(cli, "--run-dir", options.run_directory, cli_text::kRunDirectoryHelp)
      ->type_name("DIR");
  cli.require_subcommand(1);
  pelmora::cli::ChosenCommand chosen;
  pelmora::cli::AddCredentialsCommand(cli, chosen);
  pelmora::cli::AddCollectCommand(cli, chosen);
  pelmora::cli::AddGenerateCommand(cli, chosen);

  std::vector<std::string> words = pelmora::ProgramArguments(argc, argv);
  std::vector<char*> word_pointers;
  for (std::string& word : words) word_pointers.push_back(word.data());
  try {
    cli.parse(static_cast<int>(word_pointers.size()), word_pointers.data());
  } catch (const CLI::ParseError& error) {
    // --help and --version end the parse as a success; CLI11 prints them on stdout.
    if (error.get_exit_code() == 0) return cli.exit(error);
    return BadArguments(cli, error);
  }
  options.executable_folder = pelmora::ProgramFolder();
  return chosen(options);
}

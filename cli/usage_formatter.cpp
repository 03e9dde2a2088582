/*
 * Builds usage text by walking the tree of CLI11 commands in both directions. Words goes down from
 * a command to what may follow it, and UsageLine climbs the parents to put their names and options
 * in front. UsageText, for errors, and make_usage, for the help, share that line, so the two
 * cannot differ.
 */
#include "cli/usage_formatter.h"

#include <vector>

namespace pelmora::cli {
namespace {

// CLI11 keeps option groups as subcommands without a name; they are no words a user can type, so
// they are left out.
std::vector<const CLI::App*> Commands(const CLI::App& command) {
  return command.get_subcommands([](const CLI::App* below) { return !below->get_name().empty(); });
}

// The usage names the words of the work; --help and --version have their own lines in the help.
bool IsShown(const CLI::App& command, const CLI::Option* option) {
  return option != command.get_help_ptr() && option != command.get_help_all_ptr() &&
         option != command.get_version_ptr();
}

// The options of `command` as the usage writes them.
std::string OptionWords(const CLI::App& command) {
  std::string words;
  for (const CLI::Option* option : command.get_options()) {
    if (option->get_positional() || !IsShown(command, option)) continue;
    std::string word = option->get_name();
    // A flag has type size 0 and takes no value, so it stands alone, while --run-dir becomes
    // "[--run-dir DIR]".
    if (option->get_type_size() > 0) word += " " + option->get_type_name();
    words += option->get_required() ? " " + word : " [" + word + "]";
  }
  return words;
}

// The command's name, its options, its arguments and what may follow it.
std::string Words(const CLI::App& command) {
  std::string words = command.get_name() + OptionWords(command);
  for (const CLI::Option* option : command.get_options()) {
    if (!option->get_positional()) continue;
    std::string word = option->get_name(true);
    if (option->get_expected_max() > 1) word += "...";
    words += option->get_required() ? " " + word : " [" + word + "]";
  }
  const std::vector<const CLI::App*> below = Commands(command);
  // A sole command below is spelled out in place, by recursion; several would make the line too
  // long and are only hinted at.
  if (below.size() == 1) words += " " + Words(*below.front());
  if (below.size() > 1) words += " COMMAND [ARGUMENTS...]";
  return words;
}

std::string UsageLine(const CLI::App& command) {
  std::string line = Words(command);
  for (const CLI::App* above = command.get_parent(); above != nullptr;
       above = above->get_parent()) {
    // Runs from the nearest parent to the root, each put in front, so "generate ..." becomes
    // "pelmora-cli [--run-dir DIR] generate ...".
    line = above->get_name() + OptionWords(*above) + " " + line;
  }
  return "usage: " + line + "\n";
}

}  // namespace

std::string UsageText(const CLI::App& command) {
  std::string text = UsageLine(command);
  const std::vector<const CLI::App*> below = Commands(command);
  if (below.size() > 1) {
    text += "commands:\n";
    for (const CLI::App* each : below) text += "  " + Words(*each) + "\n";
  }
  std::string names = command.get_name();
  for (const CLI::App* above = command.get_parent(); above != nullptr;
       above = above->get_parent()) {
    names = above->get_name() + " " + names;
  }
  return text + "Run '" + names + " --help' for more information.\n";
}

std::string UsageFormatter::make_usage(const CLI::App* command, std::string) const {
  return UsageLine(*command);
}

}  // namespace pelmora::cli

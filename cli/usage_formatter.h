#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace pelmora::cli {

// The usage of a command, built from the options and arguments it was given, every command
// above it included: "usage: pelmora-cli [--run-dir DIR] collect --mode item|list|shop --list
// FILE ADDRESS...". Options it may do without stand in brackets. A command with several commands
// below it ends in "COMMAND [ARGUMENTS...]" and lists the usage of each on a line of its own. A
// last line says how to ask for the command's help.
std::string UsageText(const CLI::App& command);

// CLI11's help with the usage line above in place of its own.
class UsageFormatter : public CLI::Formatter {
 public:
  std::string make_usage(const CLI::App* command, std::string name) const override;
};

}  // namespace pelmora::cli

#pragma once

#include <CLI/CLI.hpp>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "base/utf8_path.h"

namespace pelmora::cli {

// What comes before the command name.
struct GlobalOptions {
  std::optional<std::filesystem::path> run_directory;  // --run-dir
  std::filesystem::path executable_folder;
};

inline constexpr int kExitFileError = 1;
inline constexpr int kExitBadArguments = 2;

// The command the words chose, with their values, to run once every word is read; it returns the
// process's exit code.
using ChosenCommand = std::function<int(const GlobalOptions&)>;

// Each adds its command's words to `cli`; when they are given, `chosen` is set to run it.
void AddCredentialsCommand(CLI::App& cli, ChosenCommand& chosen);
void AddCollectCommand(CLI::App& cli, ChosenCommand& chosen);
void AddGenerateCommand(CLI::App& cli, ChosenCommand& chosen);

// An option that names a file or folder, `path` a std::filesystem::path or an optional one. The
// words are UTF-8 (base/program_arguments.h), which a path made by CLI11 from a plain string
// would read in the ANSI code page on Windows.
template <typename Path>
CLI::Option* AddPathOption(CLI::App& command, std::string name, Path& path,
                           std::string description) {
  return command.add_option_function<std::string>(
      std::move(name), [&path](const std::string& word) { path = Utf8Path(word); },
      std::move(description));
}

// The check of an option that names a file: an empty name names none.
inline CLI::Validator NamesAFile() {
  return CLI::Validator(
      [](const std::string& name) { return name.empty() ? std::string("no file is named") : ""; },
      "");
}

}  // namespace pelmora::cli

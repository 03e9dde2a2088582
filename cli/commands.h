#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pelmora::cli {

// What comes before the command name.
struct GlobalOptions {
  std::optional<std::filesystem::path> run_directory;  // --run-dir
  std::filesystem::path executable_folder;
};

inline constexpr int kExitFileError = 1;
inline constexpr int kExitBadArguments = 2;

// Each command takes the words after its name and returns the process's exit code.
int RunCredentials(const std::vector<std::string>& args, const GlobalOptions& options);
int RunCollect(const std::vector<std::string>& args, const GlobalOptions& options);
int RunGenerate(const std::vector<std::string>& args, const GlobalOptions& options);

}  // namespace pelmora::cli

#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/clock.h"

namespace pelmora {

// Where the package goes: the file is the save path itself, the pictures go into picture_folder().
struct SaveTarget {
  std::string save_folder;     // up to and including the last separator ("\" on Windows)
  std::string save_base_name;  // the rest, cut before its first "."

  std::string picture_folder() const { return save_folder + save_base_name; }

  friend bool operator==(const SaveTarget&, const SaveTarget&) = default;
};

// The run directory: `given` when there is one, else the executable's folder when it holds an
// options/ folder (portable use), else the user's data folder: %APPDATA%\Pelmora on Windows,
// $XDG_DATA_HOME/pelmora (~/.local/share/pelmora) on Linux. Created when missing; nothing when
// it cannot be.
std::optional<std::filesystem::path> ResolveRunDirectory(
    const std::optional<std::filesystem::path>& given,
    const std::filesystem::path& executable_folder);

// run directory + "/csv" ("\csv" on Windows) + the clock's time stamp in seconds + ".csv".
std::string DefaultSavePath(const std::filesystem::path& run_directory, const Clock& clock);

SaveTarget DeriveSaveTarget(std::string_view save_path);

}  // namespace pelmora

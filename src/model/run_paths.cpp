#include "model/run_paths.h"

#include <system_error>

#include "base/path_rules.h"
#include "base/utf8_path.h"

namespace pelmora {

std::optional<std::filesystem::path> ResolveRunDirectory(
    const std::optional<std::filesystem::path>& given,
    const std::filesystem::path& executable_folder) {
  std::error_code error;
  std::filesystem::path folder;
  if (given) {
    folder = *given;
  } else if (std::filesystem::is_directory(executable_folder / "options", error)) {
    folder = executable_folder;
  } else {
    folder = UserDataFolder();
  }
  std::filesystem::create_directories(folder, error);
  if (!std::filesystem::is_directory(folder, error)) return std::nullopt;
  std::filesystem::path normal = std::filesystem::absolute(folder, error).lexically_normal();
  if (!normal.has_filename() && normal.has_relative_path()) normal = normal.parent_path();
  return normal;
}

std::string DefaultSavePath(const std::filesystem::path& run_directory, const Clock& clock) {
  std::string folder = PathUtf8(run_directory);
  if (folder.empty() || folder.back() != PathSeparator()) folder += PathSeparator();
  return folder + "csv" + TimeStampText(clock, TimeUnit::kSeconds) + ".csv";
}

SaveTarget DeriveSaveTarget(std::string_view save_path) {
  const std::size_t slash = save_path.rfind(PathSeparator());
  const std::size_t name_start = slash == std::string_view::npos ? 0 : slash + 1;
  std::string_view name = save_path.substr(name_start);
  name = name.substr(0, name.find('.'));
  return {std::string(save_path.substr(0, name_start)), std::string(name)};
}

}  // namespace pelmora

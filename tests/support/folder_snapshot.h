#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <system_error>

#include "base/utf8_path.h"
#include "support/temporary_folder.h"

namespace pelmora::testing {

// Every file below `folder` with its bytes, and every folder (as "<folder>"), by relative path:
// two snapshots are equal exactly when nothing below was created, removed or changed.
inline std::map<std::string, std::string> FolderSnapshot(const std::filesystem::path& folder) {
  std::map<std::string, std::string> snapshot;
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    const std::string name = PathUtf8(std::filesystem::relative(it->path(), folder));
    snapshot[name] = it->is_directory() ? "<folder>" : ReadFile(it->path());
  }
  return snapshot;
}

}  // namespace pelmora::testing

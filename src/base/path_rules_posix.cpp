/*
 * Gives the path rules their Linux form and finds the data folder through the environment.
 */
#include <cstdlib>

#include "base/path_rules.h"
#include "base/utf8_path.h"

namespace pelmora {

char PathSeparator() { return '/'; }

std::string LocalReference(std::string_view local_path) {
  return "file://" + std::string(local_path);
}

bool IsReservedFileName(std::string_view /*name*/) { return false; }

std::filesystem::path UserDataFolder() {
  // An empty variable counts as unset.
  if (const char* data_home = std::getenv("XDG_DATA_HOME"); data_home && *data_home) {
    return Utf8Path(data_home) / "pelmora";
  }
  const char* home = std::getenv("HOME");
  // Without HOME the folder is relative to the current one.
  return Utf8Path(home && *home ? home : ".") / ".local" / "share" / "pelmora";
}

}  // namespace pelmora

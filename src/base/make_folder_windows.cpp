/*
 * Calls CreateDirectoryW with default security and consults GetLastError only when that fails.
 */
#include <windows.h>

#include "base/make_folder.h"

namespace pelmora {

bool MakeFolder(const std::filesystem::path& folder) {
  return CreateDirectoryW(folder.c_str(), nullptr) != 0 || GetLastError() == ERROR_ALREADY_EXISTS;
}

}  // namespace pelmora

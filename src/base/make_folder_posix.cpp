/*
 * Calls mkdir and consults errno only when that fails.
 */
#include <sys/stat.h>

#include <cerrno>

#include "base/make_folder.h"

namespace pelmora {

bool MakeFolder(const std::filesystem::path& folder) {
  return ::mkdir(folder.c_str(), 0777) == 0 || errno == EEXIST;
}

}  // namespace pelmora

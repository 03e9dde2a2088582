#include <sys/auxv.h>

#include <filesystem>
#include <system_error>

#include "base/program_folder.h"

namespace pelmora {

std::filesystem::path ProgramFolder() {
  std::error_code error;
  const std::filesystem::path linked = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) return linked.parent_path();
  // Without /proc (a chroot, a container that hides it) the path the program was started by
  // remains; a relative one holds as long as the program has not changed its current folder.
  const auto* started_as = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
  if (started_as == nullptr) return {};
  const std::filesystem::path executable = std::filesystem::canonical(started_as, error);
  return error ? std::filesystem::path() : executable.parent_path();
}

}  // namespace pelmora

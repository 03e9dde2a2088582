#include <windows.h>

#include <string>

#include "base/program_folder.h"

namespace pelmora {

std::filesystem::path ProgramFolder() {
  // Long paths need more than MAX_PATH; the call says it was cut short by filling the buffer.
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) return {};
    if (length < name.size()) {
      name.resize(length);
      return std::filesystem::path(name).parent_path();
    }
    name.resize(name.size() * 2);
  }
}

}  // namespace pelmora

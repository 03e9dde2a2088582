#include <shlobj.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "base/path_rules.h"

namespace pelmora {
namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The folder Windows keeps roaming application data in, when %APPDATA% does not say.
std::filesystem::path RoamingAppData() {
  wchar_t* folder = nullptr;
  std::filesystem::path found;
  if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &folder) == S_OK) found = folder;
  CoTaskMemFree(folder);
  return found;
}

}  // namespace

char PathSeparator() { return '\\'; }

std::string LocalReference(std::string_view local_path) {
  return "file:///" + std::string(local_path);
}

bool IsReservedFileName(std::string_view name) {
  // "CON.txt" names the device as well; only the part before the first dot counts.
  std::string stem(name.substr(0, name.find('.')));
  // Trailing blanks are dropped by Windows before it compares.
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  std::transform(stem.begin(), stem.end(), stem.begin(), Upper);
  static constexpr std::array<std::string_view, 4> kDevices = {"CON", "PRN", "AUX", "NUL"};
  if (std::find(kDevices.begin(), kDevices.end(), stem) != kDevices.end()) return true;
  return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) &&
         stem[3] >= '1' && stem[3] <= '9';
}

std::filesystem::path UserDataFolder() {
  if (const wchar_t* app_data = _wgetenv(L"APPDATA"); app_data != nullptr && *app_data != L'\0') {
    return std::filesystem::path(app_data) / "Pelmora";
  }
  return RoamingAppData() / "Pelmora";
}

}  // namespace pelmora

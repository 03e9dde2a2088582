#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace pelmora {

// Paths made from and turned into the program's UTF-8 text. A path built from a plain string
// reads it in the system's code page on Windows, so Chinese folder and file names would not
// survive; the char8_t forms are UTF-8 everywhere.
inline std::filesystem::path Utf8Path(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string PathUtf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace pelmora

#pragma once

#include <filesystem>
#include <string>

namespace pelmora::testing {

// A file's address as a browser or libcurl reads it: "file://", then the path with "/" between
// its parts, which starts with one on Linux and gets one before the drive on Windows
// (file:///C:/…).
inline std::string FileAddress(const std::filesystem::path& file) {
  const std::u8string path = file.generic_u8string();
  return std::string(path.starts_with(u8'/') ? "file://" : "file:///") +
         std::string(path.begin(), path.end());
}

}  // namespace pelmora::testing

#pragma once

#include <filesystem>
#include <string>

namespace pelmora {

// A whole file's bytes, or why they could not be had: `reason` is the system's text for the
// error and `error_number` its errno (ENOENT for a file that is not there).
struct ReadResult {
  bool ok = false;
  std::string bytes;
  std::string reason;
  int error_number = 0;

  explicit operator bool() const { return ok; }
};

ReadResult ReadWholeFile(const std::filesystem::path& path);

}  // namespace pelmora

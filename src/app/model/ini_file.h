#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pelmora {

// A Windows profile file (sections in brackets, key=value lines) in GBK, read and written one key
// at a time as the profile-string functions do. Section and key names are case-insensitive and
// values are trimmed on reading; a write replaces the key's line in place, or adds the key at the
// end of its section, or the section at the end of the file, and leaves every other line as it
// was. Nothing is cached: every call reads the file.
class IniFile {
 public:
  explicit IniFile(std::filesystem::path path);

  const std::filesystem::path& path() const { return path_; }

  // The key's value; nothing when the file, the section or the key is missing.
  std::optional<std::string> Read(std::string_view section, std::string_view key) const;
  std::string Read(std::string_view section, std::string_view key, std::string_view fallback) const;

  // False when the file could not be written (its folder is not created here).
  bool Write(std::string_view section, std::string_view key, std::string_view value) const;

 private:
  std::filesystem::path path_;
};

}  // namespace pelmora

#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_writer.h"

namespace pelmora {

struct IniEntry {
  std::string section;
  std::string key;
  std::string value;
};

// A Windows profile file (sections in brackets, key=value lines), read and written as the
// profile-string functions do in code page 936. Names are case-insensitive; names and values
// are trimmed of spaces and tabs (never of the full-width space), the names asked for and
// written as well as those in the file; one pair of quotes around a value is dropped on reading;
// a NUL ends a value; CR LF, LF and a lone CR each end a line; of a section that appears twice
// only the first counts. A file that starts with a UTF-8 or UTF-16LE
// byte-order mark is read and written in that encoding, any other in GBK; a value read from the
// first kind comes back as code page 936 holds it, each byte that is no text in the file's
// encoding and each character GBK cannot hold reading as "?". A write replaces the
// key's line in place, or adds the key after the last key of its section, or the section at the
// end of the file; every other line stays byte for byte. Nothing is cached: every call reads
// the file.
class IniFile {
 public:
  explicit IniFile(std::filesystem::path path);

  const std::filesystem::path& path() const { return path_; }

  // The key's value; nothing when the file, the section or the key is missing.
  std::optional<std::string> Read(std::string_view section, std::string_view key) const;
  std::string Read(std::string_view section, std::string_view key, std::string_view fallback) const;

  // Fails when the file could not be written (its folder is not created here); the file is
  // then as it was.
  WriteResult Write(std::string_view section, std::string_view key, std::string_view value) const;
  // The entries in their order, as that many single writes would leave the file, in one read
  // and one write.
  WriteResult Write(const std::vector<IniEntry>& entries) const;

 private:
  std::filesystem::path path_;
};

}  // namespace pelmora

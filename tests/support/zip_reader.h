/*
 * Unpacks a whole zip archive held in memory into a map from name to content. It finds the end
 * record, follows it to the central directory, and for each entry there locates the data through
 * the local header and copies or inflates it.
 */
#pragma once

#include <zlib.h>

#include <cstdint>
#include <map>
#include <string>

namespace pelmora::testing {

// The files of a zip archive (stored or deflated), by name, read through its central directory.
// Enough to look into an .xlsx workbook; empty when the archive cannot be read.
inline std::map<std::string, std::string> ZipEntries(const std::string& zip) {
  auto u16 = [&zip](std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(zip[at]) |
                                      static_cast<unsigned char>(zip[at + 1]) << 8);
  };
  auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
  std::map<std::string, std::string> entries;
  if (zip.size() < 22) return entries;
  // The end record takes 22 bytes plus an optional comment, so the search starts at the last
  // possible place and moves back.
  std::size_t end = zip.size() - 22;
  while (end > 0 && u32(end) != 0x06054b50) --end;
  if (u32(end) != 0x06054b50) return entries;
  std::size_t at = u32(end + 16);
  for (std::uint32_t n = u16(end + 10); n > 0; --n) {
    if (at + 46 > zip.size() || u32(at) != 0x02014b50) return {};
    const std::uint32_t method = u16(at + 10);
    const std::uint32_t packed = u32(at + 20);
    const std::uint32_t size = u32(at + 24);
    const std::uint32_t name_length = u16(at + 28);
    const std::string name = zip.substr(at + 46, name_length);
    const std::size_t local = u32(at + 42);
    // The right side is computed with the old `at`, so the lengths are this entry's own.
    // Everything else needed from the entry must be read before this step.
    at += 46 + name_length + u16(at + 30) + u16(at + 32);
    // The local header has its own name and extra lengths, which may differ from the central
    // directory's, so the data's start is worked out from them.
    const std::size_t data = local + 30 + u16(local + 26) + u16(local + 28);
    if (data + packed > zip.size()) return {};
    std::string content(size, '\0');
    if (method == 0) {
      content = zip.substr(data, size);
    } else {
      z_stream stream{};
      // Negative window bits select raw deflate data, since zip entries carry no zlib header.
      if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return {};
      stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zip.data() + data));
      stream.avail_in = packed;
      stream.next_out = reinterpret_cast<Bytef*>(content.data());
      stream.avail_out = size;
      const int status = inflate(&stream, Z_FINISH);
      inflateEnd(&stream);
      if (status != Z_STREAM_END) return {};
    }
    entries[name] = std::move(content);
  }
  return entries;
}

}  // namespace pelmora::testing

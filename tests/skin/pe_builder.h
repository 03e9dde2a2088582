#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace pelmora::testing {

inline constexpr std::uint32_t kCode = 0x00000020;
inline constexpr std::uint32_t kInitialized = 0x00000040;
inline constexpr std::uint32_t kUninitialized = 0x00000080;
inline constexpr std::uint32_t kDiscardable = 0x02000000;
inline constexpr std::uint32_t kNotCached = 0x04000000;
inline constexpr std::uint32_t kExecute = 0x20000000;
inline constexpr std::uint32_t kRead = 0x40000000;
inline constexpr std::uint32_t kWrite = 0x80000000;

inline constexpr int kExportDirectory = 0;
inline constexpr int kImportDirectory = 1;
inline constexpr int kRelocationDirectory = 5;

struct PeSection {
  std::string name;
  std::uint32_t virtual_address = 0;
  std::uint32_t virtual_size = 0;
  std::string raw;  // empty: a section without raw data
  std::uint32_t characteristics = 0;
};

// A PE32 library image assembled in memory: headers at 0x400 bytes, sections file-aligned in
// the order given.
struct PeBuilder {
  std::uint32_t image_base = 0x3A400000;
  std::uint32_t section_alignment = 0x1000;
  std::uint32_t entry_point = 0;
  std::uint32_t size_of_initialized_data = 0;
  std::uint32_t size_of_uninitialized_data = 0;
  std::uint16_t magic = 0x10B;
  std::vector<PeSection> sections;
  std::array<std::pair<std::uint32_t, std::uint32_t>, 16> directories{};

  std::string Build() const;
};

inline constexpr std::uint32_t kHeadersSize = 0x400;
inline constexpr std::uint32_t kNtOffset = 0x40;
inline constexpr std::uint32_t kOptionalOffset = kNtOffset + 24;
inline constexpr std::uint32_t kSectionTableOffset = kOptionalOffset + 224;

void Put16(std::string& bytes, std::size_t offset, std::uint16_t value);
void Put32(std::string& bytes, std::size_t offset, std::uint32_t value);
std::uint32_t Get32(const void* at);

// One relocation block for the page at `page`; entries are (type << 12) | offset.
std::string RelocationBlock(std::uint32_t page, const std::vector<std::uint16_t>& entries);

// An import wanted by name or by ordinal.
using ImportedFunction = std::variant<std::string, std::uint16_t>;
struct ImportedLibrary {
  std::string name;
  std::vector<ImportedFunction> functions;
};

// The import directory laid out from `rva`; first_thunks holds each library's address table.
struct ImportTable {
  std::string bytes;
  std::vector<std::uint32_t> first_thunks;
};
// `with_lookup_table`: an OriginalFirstThunk list as well as the address table.
ImportTable BuildImportTable(std::uint32_t rva, const std::vector<ImportedLibrary>& libraries,
                             bool with_lookup_table);

struct ExportedName {
  std::string name;
  std::uint16_t ordinal;  // index into the function table
};
// The export directory laid out from `rva` with `functions` as the function table.
std::string BuildExportTable(std::uint32_t rva, const std::vector<std::uint32_t>& functions,
                             const std::vector<ExportedName>& names);

}  // namespace pelmora::testing

#include "skin/pe_builder.h"

#include <algorithm>
#include <cstring>

namespace pelmora::testing {
namespace {

constexpr std::uint32_t kFileAlignment = 0x200;

std::uint32_t AlignUp(std::uint32_t value, std::uint32_t alignment) {
  return (value + alignment - 1) / alignment * alignment;
}

}  // namespace

void Put16(std::string& bytes, std::size_t offset, std::uint16_t value) {
  if (bytes.size() < offset + 2) bytes.resize(offset + 2);
  std::memcpy(bytes.data() + offset, &value, 2);
}

void Put32(std::string& bytes, std::size_t offset, std::uint32_t value) {
  if (bytes.size() < offset + 4) bytes.resize(offset + 4);
  std::memcpy(bytes.data() + offset, &value, 4);
}

std::uint32_t Get32(const void* at) {
  std::uint32_t value;
  std::memcpy(&value, at, 4);
  return value;
}

std::string PeBuilder::Build() const {
  std::string image(kHeadersSize, '\0');
  Put16(image, 0, 0x5A4D);
  Put32(image, 0x3C, kNtOffset);
  Put32(image, kNtOffset, 0x00004550);
  Put16(image, kNtOffset + 4, 0x014C);
  Put16(image, kNtOffset + 6, static_cast<std::uint16_t>(sections.size()));
  Put16(image, kNtOffset + 20, 224);
  Put16(image, kNtOffset + 22, 0x2102);  // executable, 32-bit, DLL
  std::uint32_t image_size = kHeadersSize;
  for (const PeSection& section : sections) {
    const std::uint32_t extent = std::max<std::uint32_t>(
        section.virtual_size, static_cast<std::uint32_t>(section.raw.size()));
    image_size = std::max(image_size, section.virtual_address + extent);
  }
  image_size = AlignUp(image_size, section_alignment);
  Put16(image, kOptionalOffset, magic);
  Put32(image, kOptionalOffset + 8, size_of_initialized_data);
  Put32(image, kOptionalOffset + 12, size_of_uninitialized_data);
  Put32(image, kOptionalOffset + 16, entry_point);
  Put32(image, kOptionalOffset + 28, image_base);
  Put32(image, kOptionalOffset + 32, section_alignment);
  Put32(image, kOptionalOffset + 36, kFileAlignment);
  Put32(image, kOptionalOffset + 56, image_size);
  Put32(image, kOptionalOffset + 60, kHeadersSize);
  Put32(image, kOptionalOffset + 92, 16);
  for (std::size_t i = 0; i < directories.size(); ++i) {
    Put32(image, kOptionalOffset + 96 + i * 8, directories[i].first);
    Put32(image, kOptionalOffset + 100 + i * 8, directories[i].second);
  }
  for (std::size_t i = 0; i < sections.size(); ++i) {
    const PeSection& section = sections[i];
    const std::size_t header = kSectionTableOffset + i * 40;
    std::memcpy(image.data() + header, section.name.data(),
                std::min<std::size_t>(8, section.name.size()));
    Put32(image, header + 8, section.virtual_size);
    Put32(image, header + 12, section.virtual_address);
    Put32(image, header + 36, section.characteristics);
    if (section.raw.empty()) continue;
    const std::uint32_t raw_size =
        AlignUp(static_cast<std::uint32_t>(section.raw.size()), kFileAlignment);
    const std::uint32_t offset = static_cast<std::uint32_t>(image.size());
    Put32(image, header + 16, raw_size);
    Put32(image, header + 20, offset);
    image += section.raw;
    image.resize(offset + raw_size, '\0');
  }
  return image;
}

std::string RelocationBlock(std::uint32_t page, const std::vector<std::uint16_t>& entries) {
  std::string block;
  Put32(block, 0, page);
  Put32(block, 4, static_cast<std::uint32_t>(8 + entries.size() * 2));
  for (std::size_t i = 0; i < entries.size(); ++i) Put16(block, 8 + i * 2, entries[i]);
  return block;
}

ImportTable BuildImportTable(std::uint32_t rva, const std::vector<ImportedLibrary>& libraries,
                             bool with_lookup_table) {
  // Descriptors (one more, all zero, ends them), then per library its thunk lists and names.
  ImportTable table;
  std::string& bytes = table.bytes;
  bytes.assign((libraries.size() + 1) * 20, '\0');
  for (std::size_t i = 0; i < libraries.size(); ++i) {
    const ImportedLibrary& library = libraries[i];
    const std::size_t list_size = (library.functions.size() + 1) * 4;
    const std::uint32_t lookup = static_cast<std::uint32_t>(bytes.size());
    bytes.resize(bytes.size() + list_size, '\0');
    const std::uint32_t first_thunk = static_cast<std::uint32_t>(bytes.size());
    bytes.resize(bytes.size() + list_size, '\0');
    const std::uint32_t name = static_cast<std::uint32_t>(bytes.size());
    bytes += library.name;
    bytes += '\0';
    for (std::size_t f = 0; f < library.functions.size(); ++f) {
      std::uint32_t thunk = 0;
      if (const auto* ordinal = std::get_if<std::uint16_t>(&library.functions[f])) {
        thunk = 0x80000000u | *ordinal;
      } else {
        if (bytes.size() % 2 != 0) bytes += '\0';
        thunk = rva + static_cast<std::uint32_t>(bytes.size());
        bytes += std::string("\x07\x00", 2);  // hint
        bytes += std::get<std::string>(library.functions[f]);
        bytes += '\0';
      }
      if (with_lookup_table) Put32(bytes, lookup + f * 4, thunk);
      Put32(bytes, first_thunk + f * 4, thunk);
    }
    Put32(bytes, i * 20, with_lookup_table ? rva + lookup : 0);
    Put32(bytes, i * 20 + 12, rva + name);
    Put32(bytes, i * 20 + 16, rva + first_thunk);
    table.first_thunks.push_back(rva + first_thunk);
  }
  return table;
}

std::string BuildExportTable(std::uint32_t rva, const std::vector<std::uint32_t>& functions,
                             const std::vector<ExportedName>& names) {
  std::string bytes(40, '\0');
  const auto here = [&] { return rva + static_cast<std::uint32_t>(bytes.size()); };
  Put32(bytes, 16, 1);
  Put32(bytes, 20, static_cast<std::uint32_t>(functions.size()));
  Put32(bytes, 24, static_cast<std::uint32_t>(names.size()));
  Put32(bytes, 28, here());
  for (const std::uint32_t function : functions) Put32(bytes, bytes.size(), function);
  Put32(bytes, 32, here());
  const std::size_t name_table = bytes.size();
  bytes.resize(bytes.size() + names.size() * 4, '\0');
  Put32(bytes, 36, here());
  for (const ExportedName& name : names) Put16(bytes, bytes.size(), name.ordinal);
  for (std::size_t i = 0; i < names.size(); ++i) {
    Put32(bytes, name_table + i * 4, here());
    bytes += names[i].name;
    bytes += '\0';
  }
  return bytes;
}

}  // namespace pelmora::testing

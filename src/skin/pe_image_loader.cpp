#include "skin/pe_image_loader.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

namespace pelmora {
namespace {

constexpr std::uint16_t kDosSignature = 0x5A4D;     // "MZ"
constexpr std::uint32_t kNtSignature = 0x00004550;  // "PE\0\0"
constexpr std::uint16_t kPe32Magic = 0x10B;
constexpr std::size_t kDosHeaderSize = 64;
constexpr std::size_t kLfanewOffset = 0x3C;
constexpr std::size_t kFileHeaderOffset = 4;
constexpr std::size_t kOptionalHeaderOffset = 24;
constexpr std::size_t kSectionHeaderSize = 40;
constexpr std::size_t kImportDescriptorSize = 20;
constexpr std::size_t kExportDirectorySize = 40;
constexpr std::size_t kRelocationBlockHeaderSize = 8;

// Offsets inside the PE32 optional header.
constexpr std::size_t kSizeOfInitializedData = 8;
constexpr std::size_t kSizeOfUninitializedData = 12;
constexpr std::size_t kAddressOfEntryPoint = 16;
constexpr std::size_t kImageBase = 28;
constexpr std::size_t kSectionAlignment = 32;
constexpr std::size_t kSizeOfImage = 56;
constexpr std::size_t kSizeOfHeaders = 60;
constexpr std::size_t kNumberOfRvaAndSizes = 92;
constexpr std::size_t kDataDirectories = 96;

constexpr std::size_t kExportDirectory = 0;
constexpr std::size_t kImportDirectory = 1;
constexpr std::size_t kRelocationDirectory = 5;

// Offsets inside a section header.
constexpr std::size_t kPhysicalAddress = 8;
constexpr std::size_t kVirtualAddress = 12;
constexpr std::size_t kSizeOfRawData = 16;
constexpr std::size_t kPointerToRawData = 20;
constexpr std::size_t kCharacteristics = 36;

constexpr std::uint32_t kInitializedData = 0x00000040;
constexpr std::uint32_t kUninitializedData = 0x00000080;
constexpr std::uint32_t kDiscardable = 0x02000000;
constexpr std::uint32_t kNotCached = 0x04000000;
constexpr std::uint32_t kExecutable = 0x20000000;
constexpr std::uint32_t kReadable = 0x40000000;
constexpr std::uint32_t kWritable = 0x80000000;

constexpr unsigned kRelocationHighLow = 3;
constexpr std::uint32_t kImportByOrdinal = 0x80000000;

// No real library comes near this; it keeps a forged SizeOfImage from reserving gigabytes.
constexpr std::uint32_t kMaxImageSize = 64u << 20;

std::uint16_t Load16(const std::uint8_t* at) {
  std::uint16_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

std::uint32_t Load32(const std::uint8_t* at) {
  std::uint32_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

void Store32(std::uint8_t* at, std::uint32_t value) { std::memcpy(at, &value, sizeof value); }

bool Fits(std::uint64_t offset, std::uint64_t size, std::uint64_t limit) {
  return offset <= limit && size <= limit - offset;
}

// The mapped image, addressed by relative virtual addresses that are checked against its size.
class MappedImage {
 public:
  MappedImage(std::uintptr_t base, std::size_t size)
      : bytes_(reinterpret_cast<std::uint8_t*>(base)), size_(size) {}

  bool Holds(std::uint64_t rva, std::uint64_t size) const { return Fits(rva, size, size_); }
  std::uint8_t* At(std::uint64_t rva) const { return bytes_ + rva; }

  std::optional<std::uint32_t> Read32(std::uint64_t rva) const {
    if (!Holds(rva, 4)) return std::nullopt;
    return Load32(At(rva));
  }

  // The NUL-terminated text at `rva`, if it ends inside the image.
  std::optional<std::string> Text(std::uint64_t rva) const {
    if (rva >= size_) return std::nullopt;
    const auto* start = reinterpret_cast<const char*>(At(rva));
    const void* end = std::memchr(start, 0, size_ - rva);
    if (end == nullptr) return std::nullopt;
    return std::string(start, static_cast<const char*>(end));
  }

 private:
  std::uint8_t* bytes_;
  std::size_t size_;
};

// What the headers say, read from the image data and checked before anything is reserved.
struct Layout {
  std::uint32_t nt_offset = 0;
  std::uint16_t section_count = 0;
  std::uint32_t section_table = 0;  // offset of the first section header
  std::uint32_t optional_size = 0;
  std::uint32_t image_base = 0;
  std::uint32_t image_size = 0;
  std::uint32_t headers_size = 0;
  std::uint32_t section_alignment = 0;
};

std::optional<Layout> ReadLayout(std::string_view data) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.data());
  if (data.size() < kDosHeaderSize || Load16(bytes) != kDosSignature) return std::nullopt;
  Layout layout;
  layout.nt_offset = Load32(bytes + kLfanewOffset);
  if (!Fits(layout.nt_offset, kOptionalHeaderOffset + kDataDirectories, data.size())) {
    return std::nullopt;
  }
  const std::uint8_t* nt = bytes + layout.nt_offset;
  if (Load32(nt) != kNtSignature) return std::nullopt;
  layout.section_count = Load16(nt + kFileHeaderOffset + 2);
  layout.optional_size = Load16(nt + kFileHeaderOffset + 16);
  const std::uint8_t* optional = nt + kOptionalHeaderOffset;
  // A PE32+ header has another layout; read as PE32 it would give nonsense.
  if (layout.optional_size < kDataDirectories || Load16(optional) != kPe32Magic) {
    return std::nullopt;
  }
  layout.image_base = Load32(optional + kImageBase);
  layout.section_alignment = Load32(optional + kSectionAlignment);
  layout.image_size = Load32(optional + kSizeOfImage);
  layout.headers_size = Load32(optional + kSizeOfHeaders);
  const std::uint64_t table =
      std::uint64_t{layout.nt_offset} + kOptionalHeaderOffset + layout.optional_size;
  const std::uint64_t table_size = std::uint64_t{layout.section_count} * kSectionHeaderSize;
  // The section table is read back from the copied headers, so it must lie within them.
  if (layout.image_size == 0 || layout.image_size > kMaxImageSize ||
      layout.headers_size > layout.image_size || layout.headers_size > data.size() ||
      !Fits(table, table_size, layout.headers_size)) {
    return std::nullopt;
  }
  layout.section_table = static_cast<std::uint32_t>(table);
  for (std::uint32_t i = 0; i < layout.section_count; ++i) {
    const std::uint8_t* section = bytes + table + i * kSectionHeaderSize;
    const std::uint32_t address = Load32(section + kVirtualAddress);
    const std::uint32_t raw_size = Load32(section + kSizeOfRawData);
    // A section over the headers would overwrite the section table being worked through.
    if (address < layout.headers_size || address >= layout.image_size) return std::nullopt;
    if (raw_size != 0 && (!Fits(Load32(section + kPointerToRawData), raw_size, data.size()) ||
                          !Fits(address, raw_size, layout.image_size))) {
      return std::nullopt;
    }
  }
  return layout;
}

// One load in progress: owns the record and the mapping until it is handed out.
class Loader {
 public:
  Loader(std::string_view data, const Layout& layout, std::unique_ptr<SkinLibrary> library)
      : data_(data),
        layout_(layout),
        library_(std::move(library)),
        image_(library_->image_base, library_->image_size) {}

  std::unique_ptr<SkinLibrary> Run() {
    if (!CopyHeaders() || !CopySections() || !Relocate() || !ResolveImports() || !Protect() ||
        !Attach()) {
      return nullptr;  // the record's destructor releases what was taken
    }
    return std::move(library_);
  }

 private:
  // Header fields are read from the checked data, never back from the image, where relocations
  // or imports of a forged image could have rewritten them.
  const std::uint8_t* Data(std::uint64_t offset) const {
    return reinterpret_cast<const std::uint8_t*>(data_.data()) + offset;
  }
  const std::uint8_t* Optional() const { return Data(layout_.nt_offset + kOptionalHeaderOffset); }
  std::uint32_t OptionalField(std::size_t offset) const { return Load32(Optional() + offset); }
  const std::uint8_t* Section(std::uint32_t index) const {
    return Data(layout_.section_table + index * kSectionHeaderSize);
  }

  // The directory's address and size, or zeros when the header has no such entry.
  std::pair<std::uint32_t, std::uint32_t> Directory(std::size_t index) const {
    if (index >= OptionalField(kNumberOfRvaAndSizes) ||
        kDataDirectories + (index + 1) * 8 > layout_.optional_size) {
      return {0, 0};
    }
    const std::uint8_t* entry = Optional() + kDataDirectories + index * 8;
    return {Load32(entry), Load32(entry + 4)};
  }

  std::uint32_t ActualBase() const { return static_cast<std::uint32_t>(library_->image_base); }

  bool CopyHeaders() {
    std::memcpy(image_.At(0), data_.data(), layout_.headers_size);
    Store32(image_.At(layout_.nt_offset + kOptionalHeaderOffset + kImageBase), ActualBase());
    library_->headers = library_->image_base + layout_.nt_offset;
    return true;
  }

  bool CopySections() {
    SkinPlatform& platform = library_->platform;
    for (std::uint32_t i = 0; i < layout_.section_count; ++i) {
      const std::uint8_t* section = Section(i);
      const std::uint32_t address = Load32(section + kVirtualAddress);
      const std::uint32_t raw_size = Load32(section + kSizeOfRawData);
      if (raw_size != 0) {
        if (!platform.Commit(library_->image_base + address, raw_size)) return false;
        std::memcpy(image_.At(address), data_.data() + Load32(section + kPointerToRawData),
                    raw_size);
      } else {
        const std::uint32_t size =
            std::min(layout_.section_alignment, layout_.image_size - address);
        if (size != 0 && !platform.Commit(library_->image_base + address, size)) return false;
        std::memset(image_.At(address), 0, size);
      }
      Store32(image_.At(layout_.section_table + i * kSectionHeaderSize + kPhysicalAddress),
              ActualBase() + address);
    }
    return true;
  }

  bool Relocate() {
    const auto [directory, directory_size] = Directory(kRelocationDirectory);
    if (ActualBase() == layout_.image_base || directory_size == 0) return true;
    if (!image_.Holds(directory, directory_size)) return false;
    const std::uint32_t delta = ActualBase() - layout_.image_base;
    std::uint64_t block = directory;
    const std::uint64_t end = std::uint64_t{directory} + directory_size;
    while (block + kRelocationBlockHeaderSize <= end) {
      const std::uint32_t page = Load32(image_.At(block));
      if (page == 0) break;
      const std::uint32_t block_size = Load32(image_.At(block + 4));
      // A block shorter than its own header would never advance.
      if (block_size < kRelocationBlockHeaderSize || block_size > end - block) return false;
      for (std::uint64_t entry = block + kRelocationBlockHeaderSize;
           entry + 2 <= block + block_size; entry += 2) {
        const std::uint16_t value = Load16(image_.At(entry));
        if ((value >> 12) != kRelocationHighLow) continue;
        const std::uint64_t target = std::uint64_t{page} + (value & 0x0FFF);
        if (!image_.Holds(target, 4)) return false;
        Store32(image_.At(target), Load32(image_.At(target)) + delta);
      }
      block += block_size;
    }
    return true;
  }

  bool ResolveImports() {
    const auto [directory, directory_size] = Directory(kImportDirectory);
    if (directory_size == 0) return true;
    SkinPlatform& platform = library_->platform;
    for (std::uint64_t descriptor = directory; image_.Holds(descriptor, kImportDescriptorSize);
         descriptor += kImportDescriptorSize) {
      const std::uint8_t* entry = image_.At(descriptor);
      const std::uint32_t name = Load32(entry + 12);
      if (name == 0) break;
      const std::optional<std::string> library_name = image_.Text(name);
      if (!library_name) return false;
      const SkinModuleHandle module = platform.LoadLibrary(*library_name);
      if (module == 0) return false;
      library_->module_handles.push_back(module);
      const std::uint32_t first_thunk = Load32(entry + 16);
      const std::uint32_t original_thunk = Load32(entry);
      const std::uint32_t lookup = original_thunk != 0 ? original_thunk : first_thunk;
      for (std::uint64_t i = 0;; i += 4) {
        const std::optional<std::uint32_t> thunk = image_.Read32(lookup + i);
        if (!thunk || !image_.Holds(first_thunk + i, 4)) return false;
        if (*thunk == 0) break;
        std::uintptr_t function = 0;
        if ((*thunk & kImportByOrdinal) != 0) {
          function = platform.FindFunctionByOrdinal(module, *thunk & 0xFFFF);
        } else {
          const std::optional<std::string> function_name = image_.Text(std::uint64_t{*thunk} + 2);
          if (!function_name) return false;
          function = platform.FindFunctionByName(module, *function_name);
        }
        // The image keeps 32-bit addresses; a function beyond them cannot be linked.
        if (function == 0 || function > 0xFFFFFFFFu) return false;
        Store32(image_.At(first_thunk + i), static_cast<std::uint32_t>(function));
      }
    }
    return true;
  }

  static PageProtection ProtectionOf(std::uint32_t flags) {
    const bool x = (flags & kExecutable) != 0;
    const bool r = (flags & kReadable) != 0;
    const bool w = (flags & kWritable) != 0;
    if (x) {
      if (r) return w ? PageProtection::kExecuteReadWrite : PageProtection::kExecuteRead;
      return w ? PageProtection::kExecuteWriteCopy : PageProtection::kExecute;
    }
    if (r) return w ? PageProtection::kReadWrite : PageProtection::kReadOnly;
    return w ? PageProtection::kWriteCopy : PageProtection::kNoAccess;
  }

  // Remembers which whole pages a protection made unreadable, as the platform applies it.
  void NoteUnreadable(std::uint32_t address, std::uint32_t size) {
    const std::uint64_t page = library_->platform.PageSize();
    const std::uint64_t start = address / page * page;
    const std::uint64_t end = std::min<std::uint64_t>(
        (std::uint64_t{address} + size + page - 1) / page * page, layout_.image_size);
    library_->unreadable.emplace_back(static_cast<std::uint32_t>(start),
                                      static_cast<std::uint32_t>(end));
  }

  bool Protect() {
    SkinPlatform& platform = library_->platform;
    for (std::uint32_t i = 0; i < layout_.section_count; ++i) {
      const std::uint8_t* section = Section(i);
      const std::uint32_t flags = Load32(section + kCharacteristics);
      const std::uint32_t address = Load32(section + kVirtualAddress);
      std::uint32_t size = Load32(section + kSizeOfRawData);
      if (size == 0) {
        if ((flags & kInitializedData) != 0) {
          size = OptionalField(kSizeOfInitializedData);
        } else if ((flags & kUninitializedData) != 0) {
          size = OptionalField(kSizeOfUninitializedData);
        }
        // Those sizes are the whole image's; protection never reaches past its end.
        size = std::min(size, layout_.image_size - address);
      }
      if (size == 0) continue;
      const std::uintptr_t at = library_->image_base + address;
      if ((flags & kDiscardable) != 0) {
        if (!platform.Decommit(at, size)) return false;
        NoteUnreadable(address, size);
        continue;
      }
      const PageProtection protection = ProtectionOf(flags);
      if (!platform.Protect(at, size, protection, (flags & kNotCached) != 0)) return false;
      if (protection == PageProtection::kNoAccess || protection == PageProtection::kExecute ||
          protection == PageProtection::kExecuteWriteCopy || (flags & kReadable) == 0) {
        NoteUnreadable(address, size);
      }
    }
    return true;
  }

  bool Attach() {
    const std::uint32_t entry = OptionalField(kAddressOfEntryPoint);
    if (entry == 0) return true;
    if (entry >= layout_.image_size) return false;
    if (!library_->platform.CallEntry(library_->image_base + entry, library_->image_base,
                                      kProcessAttach)) {
      return false;
    }
    library_->initialised = true;
    library_->entry = library_->image_base + entry;
    return true;
  }

  std::string_view data_;
  Layout layout_;
  std::unique_ptr<SkinLibrary> library_;
  MappedImage image_;
};

}  // namespace

SkinLibrary::SkinLibrary(SkinPlatform& platform, std::uintptr_t image_base, std::size_t image_size)
    : platform(platform), image_base(image_base), image_size(image_size) {}

SkinLibrary::~SkinLibrary() {
  if (initialised) platform.CallEntry(entry, image_base, kProcessDetach);
  for (const SkinModuleHandle module : module_handles) platform.FreeLibrary(module);
  platform.Release(image_base, image_size);
}

std::unique_ptr<SkinLibrary> LoadSkinLibrary(std::string_view image, SkinPlatform& platform) {
  const std::optional<Layout> layout = ReadLayout(image);
  if (!layout) return nullptr;
  std::uintptr_t base = platform.Reserve(layout->image_base, layout->image_size);
  if (base == 0) base = platform.Reserve(0, layout->image_size);
  if (base == 0) return nullptr;
  if (!Fits(base, layout->image_size, std::uint64_t{1} << 32)) {
    platform.Release(base, layout->image_size);
    return nullptr;
  }
  auto library = std::make_unique<SkinLibrary>(platform, base, layout->image_size);
  if (!platform.Commit(base, layout->image_size)) return nullptr;
  return Loader(image, *layout, std::move(library)).Run();
}

std::uintptr_t FindSkinExport(const SkinLibrary& library, std::string_view name) {
  const MappedImage image(library.image_base, library.image_size);
  const auto readable = [&](std::uint64_t rva, std::uint64_t size) {
    if (!image.Holds(rva, size)) return false;
    return std::none_of(library.unreadable.begin(), library.unreadable.end(),
                        [&](const auto& r) { return rva < r.second && rva + size > r.first; });
  };
  const std::uint64_t nt = library.headers - library.image_base;
  // A section's protection can reach into the headers' page when sections are finer than pages.
  if (!readable(nt, kOptionalHeaderOffset + kDataDirectories + 8)) return 0;
  const std::uint8_t* optional = image.At(nt + kOptionalHeaderOffset);
  const std::uint16_t optional_size = Load16(image.At(nt + kFileHeaderOffset + 16));
  if (Load32(optional + kNumberOfRvaAndSizes) <= kExportDirectory ||
      optional_size < kDataDirectories + 8) {
    return 0;
  }
  const std::uint32_t directory = Load32(optional + kDataDirectories);
  const std::uint32_t directory_size = Load32(optional + kDataDirectories + 4);
  if (directory_size == 0 || !readable(directory, kExportDirectorySize)) return 0;
  const std::uint8_t* exports = image.At(directory);
  const std::uint32_t function_count = Load32(exports + 20);
  const std::uint32_t name_count = Load32(exports + 24);
  const std::uint32_t functions = Load32(exports + 28);
  const std::uint32_t names = Load32(exports + 32);
  const std::uint32_t ordinals = Load32(exports + 36);
  if (name_count == 0 || function_count == 0 || !readable(names, std::uint64_t{name_count} * 4) ||
      !readable(ordinals, std::uint64_t{name_count} * 2)) {
    return 0;
  }
  for (std::uint32_t i = 0; i < name_count; ++i) {
    const std::uint32_t text = Load32(image.At(names + std::uint64_t{i} * 4));
    if (!readable(text, name.size() + 1) ||
        std::memcmp(image.At(text), name.data(), name.size()) != 0 ||
        *image.At(text + name.size()) != 0) {
      continue;
    }
    const std::uint16_t ordinal = Load16(image.At(ordinals + std::uint64_t{i} * 2));
    if (ordinal >= function_count) return 0;
    const std::uint64_t slot = functions + std::uint64_t{ordinal} * 4;
    if (!readable(slot, 4)) return 0;
    return library.image_base + Load32(image.At(slot));
  }
  return 0;
}

}  // namespace pelmora

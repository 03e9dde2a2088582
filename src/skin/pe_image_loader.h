#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "skin/skin_platform.h"

namespace pelmora {

// A 32-bit Windows library image mapped into this process by LoadSkinLibrary. Destroying it
// detaches an initialised image, frees the libraries it imported and releases its memory.
class SkinLibrary {
 public:
  SkinLibrary(SkinPlatform& platform, std::uintptr_t image_base, std::size_t image_size);
  SkinLibrary(const SkinLibrary&) = delete;
  SkinLibrary& operator=(const SkinLibrary&) = delete;
  ~SkinLibrary();

  SkinPlatform& platform;
  // Address of the image's NT headers inside the mapped image.
  std::uintptr_t headers = 0;
  std::uintptr_t image_base = 0;
  std::size_t image_size = 0;
  // The imported libraries, in load order; their count is the module count.
  std::vector<SkinModuleHandle> module_handles;
  // True once the entry point has accepted the process attach.
  bool initialised = false;
  // The entry point's address, called again with the process detach.
  std::uintptr_t entry = 0;
  // Image-relative byte ranges [first, second) that the image's protections left unreadable;
  // export lookups never read there.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> unreadable;
};

// Maps a PE32 library image from `image` the way the system's own loader would: headers and
// sections, base relocations, imports and protections, then the entry point with the process
// attach. Every offset and size is checked against the data and the mapped image; anything that
// fails (bad signatures, a truncated or inconsistent image, an import that cannot be resolved,
// an entry point that refuses or cannot run) releases all that was taken and gives nullptr.
std::unique_ptr<SkinLibrary> LoadSkinLibrary(std::string_view image, SkinPlatform& platform);

// The address of the function `name` exports (exact case), or 0.
std::uintptr_t FindSkinExport(const SkinLibrary& library, std::string_view name);

}  // namespace pelmora

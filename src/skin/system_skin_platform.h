#pragma once

#include "skin/skin_platform.h"

namespace pelmora {

// The loader's services on the system it runs on. Memory is real (mmap and mprotect on Linux,
// VirtualAlloc and VirtualProtect on Windows), so an image maps and relocates as it would on its
// own system; but a 32-bit Windows library can be neither linked nor run in this 64-bit process,
// so LoadLibrary, the entry point and every exported function report failure and a real image
// never finishes loading.
class SystemSkinPlatform : public SkinPlatform {
 public:
  std::uintptr_t Reserve(std::uintptr_t address, std::size_t size) override;
  bool Commit(std::uintptr_t address, std::size_t size) override;
  bool Decommit(std::uintptr_t address, std::size_t size) override;
  bool Protect(std::uintptr_t address, std::size_t size, PageProtection protection,
               bool no_cache) override;
  void Release(std::uintptr_t base, std::size_t size) override;
  std::size_t PageSize() const override;

  SkinModuleHandle LoadLibrary(const std::string& name) override;
  std::uintptr_t FindFunctionByName(SkinModuleHandle module, const std::string& name) override;
  std::uintptr_t FindFunctionByOrdinal(SkinModuleHandle module, std::uint16_t ordinal) override;
  void FreeLibrary(SkinModuleHandle module) override;

  bool CallEntry(std::uintptr_t entry, std::uintptr_t image_base, std::uint32_t reason) override;
  bool CallFunction(std::uintptr_t function, std::span<const std::uintptr_t> arguments) override;
};

}  // namespace pelmora

#include "skin/system_skin_platform.h"

namespace pelmora {

// Alike on both systems: a 32-bit Windows library is neither linked nor run from this process.

SkinModuleHandle SystemSkinPlatform::LoadLibrary(const std::string& /*name*/) { return 0; }

std::uintptr_t SystemSkinPlatform::FindFunctionByName(SkinModuleHandle /*module*/,
                                                      const std::string& /*name*/) {
  return 0;
}

std::uintptr_t SystemSkinPlatform::FindFunctionByOrdinal(SkinModuleHandle /*module*/,
                                                         std::uint16_t /*ordinal*/) {
  return 0;
}

void SystemSkinPlatform::FreeLibrary(SkinModuleHandle /*module*/) {}

bool SystemSkinPlatform::CallEntry(std::uintptr_t /*entry*/, std::uintptr_t /*image_base*/,
                                   std::uint32_t /*reason*/) {
  return false;
}

bool SystemSkinPlatform::CallFunction(std::uintptr_t /*function*/,
                                      std::span<const std::uintptr_t> /*arguments*/) {
  return false;
}

}  // namespace pelmora

// libFuzzer target: any bytes as a library image. Mapping, relocating and linking must neither
// crash nor read outside the data or the mapping, and a failed load must give all memory back.
// Libraries and functions are granted to every import, so the fuzzer reaches the whole loader;
// nothing mapped is ever executed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "skin/pe_image_loader.h"
#include "skin/system_skin_platform.h"

namespace {

class GrantingPlatform : public pelmora::SystemSkinPlatform {
 public:
  std::uintptr_t Reserve(std::uintptr_t address, std::size_t size) override {
    const std::uintptr_t base = SystemSkinPlatform::Reserve(address, size);
    if (base != 0) ++held;
    return base;
  }
  void Release(std::uintptr_t base, std::size_t size) override {
    --held;
    SystemSkinPlatform::Release(base, size);
  }
  pelmora::SkinModuleHandle LoadLibrary(const std::string& name) override {
    return name.empty() ? 0 : 0x1000 + name.size();
  }
  std::uintptr_t FindFunctionByName(pelmora::SkinModuleHandle, const std::string& name) override {
    return name.empty() ? 0 : 0x70000000 + name.size();
  }
  std::uintptr_t FindFunctionByOrdinal(pelmora::SkinModuleHandle, std::uint16_t ordinal) override {
    return 0x71000000 + ordinal;
  }
  bool CallEntry(std::uintptr_t, std::uintptr_t, std::uint32_t) override { return true; }

  int held = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  GrantingPlatform platform;
  {
    const auto library = pelmora::LoadSkinLibrary(
        std::string_view(reinterpret_cast<const char*>(data), size), platform);
    if (library) {
      pelmora::FindSkinExport(*library, "SkinH_AttachRes");
      pelmora::FindSkinExport(*library, "");
    }
  }
  if (platform.held != 0) std::abort();
  return 0;
}

#include "skin/recording_skin_platform.h"

#include <algorithm>

namespace pelmora::testing {

std::uintptr_t RecordingSkinPlatform::Reserve(std::uintptr_t address, std::size_t size) {
  const std::uintptr_t base = SystemSkinPlatform::Reserve(address, size);
  if (base != 0) reservations.push_back({base, size});
  return base;
}

bool RecordingSkinPlatform::Decommit(std::uintptr_t address, std::size_t size) {
  decommits.push_back({address, size});
  return SystemSkinPlatform::Decommit(address, size);
}

bool RecordingSkinPlatform::Protect(std::uintptr_t address, std::size_t size,
                                    PageProtection protection, bool no_cache) {
  protections.push_back({address, size, protection, no_cache});
  return SystemSkinPlatform::Protect(address, size, protection, no_cache);
}

void RecordingSkinPlatform::Release(std::uintptr_t base, std::size_t size) {
  releases.push_back({base, size});
  SystemSkinPlatform::Release(base, size);
}

SkinModuleHandle RecordingSkinPlatform::LoadLibrary(const std::string& name) {
  loaded.push_back(name);
  const auto found = libraries.find(name);
  return found == libraries.end() ? 0 : found->second.handle;
}

std::uintptr_t RecordingSkinPlatform::FindFunctionByName(SkinModuleHandle module,
                                                         const std::string& name) {
  for (const auto& [library_name, library] : libraries) {
    if (library.handle != module) continue;
    const auto found = library.by_name.find(name);
    return found == library.by_name.end() ? 0 : found->second;
  }
  return 0;
}

std::uintptr_t RecordingSkinPlatform::FindFunctionByOrdinal(SkinModuleHandle module,
                                                            std::uint16_t ordinal) {
  for (const auto& [library_name, library] : libraries) {
    if (library.handle != module) continue;
    const auto found = library.by_ordinal.find(ordinal);
    return found == library.by_ordinal.end() ? 0 : found->second;
  }
  return 0;
}

void RecordingSkinPlatform::FreeLibrary(SkinModuleHandle module) { freed.push_back(module); }

bool RecordingSkinPlatform::CallEntry(std::uintptr_t entry, std::uintptr_t image_base,
                                      std::uint32_t reason) {
  entry_calls.push_back({entry, image_base, reason});
  return entry_result;
}

bool RecordingSkinPlatform::CallFunction(std::uintptr_t function,
                                         std::span<const std::uintptr_t> /*arguments*/) {
  function_calls.push_back(function);
  return true;
}

std::vector<RecordingSkinPlatform::Range> RecordingSkinPlatform::HeldReservations() const {
  std::vector<Range> held;
  for (const Range& reservation : reservations) {
    if (std::find(releases.begin(), releases.end(), reservation) == releases.end()) {
      held.push_back(reservation);
    }
  }
  return held;
}

}  // namespace pelmora::testing

#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "skin/system_skin_platform.h"

namespace pelmora::testing {

// Real memory, but libraries, functions and the entry point come from tables the test fills in;
// every call is recorded and nothing mapped is ever executed.
class RecordingSkinPlatform : public SystemSkinPlatform {
 public:
  struct Library {
    SkinModuleHandle handle = 0;
    std::map<std::string, std::uintptr_t> by_name;
    std::map<std::uint16_t, std::uintptr_t> by_ordinal;
  };
  struct EntryCall {
    std::uintptr_t entry;
    std::uintptr_t image_base;
    std::uint32_t reason;
  };
  struct Protection {
    std::uintptr_t address;
    std::size_t size;
    PageProtection protection;
    bool no_cache;
  };
  struct Range {
    std::uintptr_t address;
    std::size_t size;
    bool operator==(const Range&) const = default;
  };

  std::uintptr_t Reserve(std::uintptr_t address, std::size_t size) override;
  bool Decommit(std::uintptr_t address, std::size_t size) override;
  bool Protect(std::uintptr_t address, std::size_t size, PageProtection protection,
               bool no_cache) override;
  void Release(std::uintptr_t base, std::size_t size) override;
  SkinModuleHandle LoadLibrary(const std::string& name) override;
  std::uintptr_t FindFunctionByName(SkinModuleHandle module, const std::string& name) override;
  std::uintptr_t FindFunctionByOrdinal(SkinModuleHandle module, std::uint16_t ordinal) override;
  void FreeLibrary(SkinModuleHandle module) override;
  bool CallEntry(std::uintptr_t entry, std::uintptr_t image_base, std::uint32_t reason) override;
  bool CallFunction(std::uintptr_t function, std::span<const std::uintptr_t> arguments) override;

  // Each reservation that succeeded and is still held.
  std::vector<Range> HeldReservations() const;

  std::map<std::string, Library> libraries;
  bool entry_result = true;

  std::vector<Range> reservations;
  std::vector<Range> releases;
  std::vector<Range> decommits;
  std::vector<Protection> protections;
  std::vector<std::string> loaded;
  std::vector<SkinModuleHandle> freed;
  std::vector<EntryCall> entry_calls;
  std::vector<std::uintptr_t> function_calls;
};

}  // namespace pelmora::testing

#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace pelmora {

// The page protections a mapped image asks for, named after the section flags that choose them.
enum class PageProtection {
  kNoAccess,
  kReadOnly,
  kReadWrite,
  kWriteCopy,
  kExecute,
  kExecuteRead,
  kExecuteReadWrite,
  kExecuteWriteCopy,
};

// A library handle of the platform; 0 is none.
using SkinModuleHandle = std::uintptr_t;

// Reasons passed to an image's entry point.
inline constexpr std::uint32_t kProcessDetach = 0;
inline constexpr std::uint32_t kProcessAttach = 1;

// Every operating-system service the image loader needs. Keeping them behind one interface lets
// the loader run unchanged over the real system, a test double, or a fuzzer that must never
// execute what it maps.
class SkinPlatform {
 public:
  virtual ~SkinPlatform() = default;

  // Reserves `size` bytes at `address`, or anywhere when `address` is 0. The result is the base,
  // or 0 when the range cannot be had.
  virtual std::uintptr_t Reserve(std::uintptr_t address, std::size_t size) = 0;
  // Commits reserved pages as zeroed read-write memory.
  virtual bool Commit(std::uintptr_t address, std::size_t size) = 0;
  virtual bool Decommit(std::uintptr_t address, std::size_t size) = 0;
  virtual bool Protect(std::uintptr_t address, std::size_t size, PageProtection protection,
                       bool no_cache) = 0;
  // Gives back a whole reservation made by Reserve.
  virtual void Release(std::uintptr_t base, std::size_t size) = 0;
  // The unit in which protections take effect: Protect covers every page it touches.
  virtual std::size_t PageSize() const = 0;

  virtual SkinModuleHandle LoadLibrary(const std::string& name) = 0;
  // A function's address in a loaded library, or 0.
  virtual std::uintptr_t FindFunctionByName(SkinModuleHandle module, const std::string& name) = 0;
  virtual std::uintptr_t FindFunctionByOrdinal(SkinModuleHandle module, std::uint16_t ordinal) = 0;
  virtual void FreeLibrary(SkinModuleHandle module) = 0;

  // Calls an image's entry point; false when it refuses or cannot be called at all.
  virtual bool CallEntry(std::uintptr_t entry, std::uintptr_t image_base, std::uint32_t reason) = 0;
  // Calls an exported function with the standard calling convention of the image's platform;
  // false when it cannot be called.
  virtual bool CallFunction(std::uintptr_t function, std::span<const std::uintptr_t> arguments) = 0;
};

}  // namespace pelmora

// Before <windows.h>, which makes LoadLibrary a macro for LoadLibraryW.
#include "skin/system_skin_platform.h"
// clang-format off
#include <windows.h>
// clang-format on

namespace pelmora {
namespace {

const SYSTEM_INFO& SystemInfo() {
  static const SYSTEM_INFO info = [] {
    SYSTEM_INFO got;
    GetSystemInfo(&got);
    return got;
  }();
  return info;
}

std::uintptr_t SystemPageSize() { return SystemInfo().dwPageSize; }

std::uintptr_t AllocationGranularity() { return SystemInfo().dwAllocationGranularity; }

void* AsPointer(std::uintptr_t address) { return reinterpret_cast<void*>(address); }

DWORD ProtectionFlags(PageProtection protection) {
  // Write-copy asks for private copies of a file's pages; reserved memory is private already.
  switch (protection) {
    case PageProtection::kNoAccess:
      return PAGE_NOACCESS;
    case PageProtection::kReadOnly:
      return PAGE_READONLY;
    case PageProtection::kReadWrite:
    case PageProtection::kWriteCopy:
      return PAGE_READWRITE;
    case PageProtection::kExecute:
      return PAGE_EXECUTE;
    case PageProtection::kExecuteRead:
      return PAGE_EXECUTE_READ;
    case PageProtection::kExecuteReadWrite:
    case PageProtection::kExecuteWriteCopy:
      return PAGE_EXECUTE_READWRITE;
  }
  return PAGE_NOACCESS;
}

std::uintptr_t ReserveAt(std::uintptr_t address, std::size_t size) {
  void* got = VirtualAlloc(AsPointer(address), size, MEM_RESERVE, PAGE_NOACCESS);
  return reinterpret_cast<std::uintptr_t>(got);
}

// A 32-bit image holds its own addresses in 32 bits, so it must lie below 4 GiB; a 64-bit
// process is mostly given memory above that, so the free ranges below it are tried in turn.
std::uintptr_t ReserveBelow4GiB(std::size_t size) {
  constexpr std::uintptr_t kLimit = std::uintptr_t{1} << 32;
  const std::uintptr_t granularity = AllocationGranularity();
  std::uintptr_t at = granularity;
  MEMORY_BASIC_INFORMATION region;
  while (at < kLimit && VirtualQuery(AsPointer(at), &region, sizeof region) == sizeof region) {
    const std::uintptr_t region_start = reinterpret_cast<std::uintptr_t>(region.BaseAddress);
    const std::uintptr_t region_end = region_start + region.RegionSize;
    const std::uintptr_t start = (region_start + granularity - 1) & ~(granularity - 1);
    if (region.State == MEM_FREE && start + size <= region_end && start + size <= kLimit) {
      // Another thread may take the range between the query and the reservation.
      if (const std::uintptr_t got = ReserveAt(start, size); got != 0) return got;
    }
    at = region_end;
  }
  return ReserveAt(0, size);
}

}  // namespace

std::uintptr_t SystemSkinPlatform::Reserve(std::uintptr_t address, std::size_t size) {
  if (size == 0) return 0;
  if (address != 0) {
    // VirtualAlloc would round the base down to a boundary of its own; a base that moved is a
    // base the image did not ask for.
    if (address % AllocationGranularity() != 0) return 0;
    return ReserveAt(address, size);
  }
  return ReserveBelow4GiB(size);
}

bool SystemSkinPlatform::Commit(std::uintptr_t address, std::size_t size) {
  return VirtualAlloc(AsPointer(address), size, MEM_COMMIT, PAGE_READWRITE) != nullptr;
}

bool SystemSkinPlatform::Decommit(std::uintptr_t address, std::size_t size) {
  // Only pages wholly inside the range: a page shared with a neighbour keeps its contents.
  // VirtualFree alone would take every page the range touches.
  const std::uintptr_t page = SystemPageSize();
  const std::uintptr_t start = (address + page - 1) & ~(page - 1);
  const std::uintptr_t end = (address + size) & ~(page - 1);
  if (end <= start) return true;
  return VirtualFree(AsPointer(start), end - start, MEM_DECOMMIT) != 0;
}

bool SystemSkinPlatform::Protect(std::uintptr_t address, std::size_t size,
                                 PageProtection protection, bool no_cache) {
  DWORD flags = ProtectionFlags(protection);
  // Windows refuses the cache mark on pages that cannot be touched at all.
  if (no_cache && protection != PageProtection::kNoAccess) flags |= PAGE_NOCACHE;
  DWORD previous = 0;
  return VirtualProtect(AsPointer(address), size, flags, &previous) != 0;
}

void SystemSkinPlatform::Release(std::uintptr_t base, std::size_t /*size*/) {
  VirtualFree(AsPointer(base), 0, MEM_RELEASE);
}

std::size_t SystemSkinPlatform::PageSize() const { return SystemPageSize(); }

}  // namespace pelmora

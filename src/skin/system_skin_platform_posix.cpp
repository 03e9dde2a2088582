#include <sys/mman.h>
#include <unistd.h>

#include "skin/system_skin_platform.h"

namespace pelmora {
namespace {

std::uintptr_t SystemPageSize() {
  static const std::uintptr_t size = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  return size;
}

// Like the Windows calls, protection covers every page that holds a byte of the range.
struct PageRange {
  void* start;
  std::size_t length;
};

PageRange Outward(std::uintptr_t address, std::size_t size) {
  const std::uintptr_t page = SystemPageSize();
  const std::uintptr_t start = address & ~(page - 1);
  const std::uintptr_t end = (address + size + page - 1) & ~(page - 1);
  return {reinterpret_cast<void*>(start), end - start};
}

int ProtectionFlags(PageProtection protection) {
  switch (protection) {
    case PageProtection::kNoAccess:
      return PROT_NONE;
    case PageProtection::kReadOnly:
      return PROT_READ;
    case PageProtection::kReadWrite:
    case PageProtection::kWriteCopy:
      return PROT_READ | PROT_WRITE;
    case PageProtection::kExecute:
      return PROT_EXEC;
    case PageProtection::kExecuteRead:
      return PROT_READ | PROT_EXEC;
    case PageProtection::kExecuteReadWrite:
    case PageProtection::kExecuteWriteCopy:
      return PROT_READ | PROT_WRITE | PROT_EXEC;
  }
  return PROT_NONE;
}

void* MapAnywhere(std::size_t size) {
  constexpr int kFlags = MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE;
#ifdef MAP_32BIT
  // A 32-bit image holds its own addresses in 32 bits, so it must lie below 4 GiB.
  void* low = mmap(nullptr, size, PROT_NONE, kFlags | MAP_32BIT, -1, 0);
  if (low != MAP_FAILED) return low;
#endif
  return mmap(nullptr, size, PROT_NONE, kFlags, -1, 0);
}

}  // namespace

std::uintptr_t SystemSkinPlatform::Reserve(std::uintptr_t address, std::size_t size) {
  if (size == 0) return 0;
  if (address != 0) {
    if (address % SystemPageSize() != 0) return 0;
    void* wanted = reinterpret_cast<void*>(address);
    void* got = mmap(wanted, size, PROT_NONE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED_NOREPLACE, -1, 0);
    if (got == MAP_FAILED) return 0;
    // Kernels before 4.17 take the flag as a mere hint.
    if (got != wanted) {
      munmap(got, size);
      return 0;
    }
    return address;
  }
  void* got = MapAnywhere(size);
  return got == MAP_FAILED ? 0 : reinterpret_cast<std::uintptr_t>(got);
}

bool SystemSkinPlatform::Commit(std::uintptr_t address, std::size_t size) {
  const PageRange range = Outward(address, size);
  return mprotect(range.start, range.length, PROT_READ | PROT_WRITE) == 0;
}

bool SystemSkinPlatform::Decommit(std::uintptr_t address, std::size_t size) {
  // Only pages wholly inside the range: a page shared with a neighbour keeps its contents.
  const std::uintptr_t page = SystemPageSize();
  const std::uintptr_t start = (address + page - 1) & ~(page - 1);
  const std::uintptr_t end = (address + size) & ~(page - 1);
  if (end <= start) return true;
  void* pages = reinterpret_cast<void*>(start);
  return madvise(pages, end - start, MADV_DONTNEED) == 0 &&
         mprotect(pages, end - start, PROT_NONE) == 0;
}

bool SystemSkinPlatform::Protect(std::uintptr_t address, std::size_t size,
                                 PageProtection protection, bool /*no_cache*/) {
  const PageRange range = Outward(address, size);
  return mprotect(range.start, range.length, ProtectionFlags(protection)) == 0;
}

void SystemSkinPlatform::Release(std::uintptr_t base, std::size_t size) {
  munmap(reinterpret_cast<void*>(base), size);
}

std::size_t SystemSkinPlatform::PageSize() const { return SystemPageSize(); }

}  // namespace pelmora

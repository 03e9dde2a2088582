#include <windows.h>

#include "base/process_tuning.h"

namespace pelmora {

bool PinProcessToFirstProcessor() {
  DWORD_PTR allowed = 0;
  DWORD_PTR system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &allowed, &system) == 0 || allowed == 0) {
    return false;
  }
  // The lowest bit set is the first processor the process may use; it covers every thread.
  const DWORD_PTR first = allowed & (~allowed + 1);
  return SetProcessAffinityMask(GetCurrentProcess(), first) != 0;
}

void TrimWorkingSet() {
  SetProcessWorkingSetSize(GetCurrentProcess(), static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1));
}

// The Windows heap hands large blocks back by itself; there is no bound that grows to set.
void KeepHeapFlatAcrossJobs() {}

}  // namespace pelmora

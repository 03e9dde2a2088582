#include <windows.h>

#include <bitset>

#include "support/processors.h"

namespace pelmora::testing {

// Windows tells a thread's mask only by replacing it: the process's mask is set and the one it
// replaced put back.
int ProcessorsOfThisThread() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) == 0) return 0;
  const DWORD_PTR thread = SetThreadAffinityMask(GetCurrentThread(), process);
  if (thread == 0) return 0;
  SetThreadAffinityMask(GetCurrentThread(), thread);
  return static_cast<int>(std::bitset<sizeof(DWORD_PTR) * 8>(thread).count());
}

}  // namespace pelmora::testing

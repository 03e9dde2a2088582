#include <malloc.h>
#include <sched.h>
#include <sys/types.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>

#include "base/process_tuning.h"

namespace pelmora {

bool PinProcessToFirstProcessor() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0) return false;
  int first = -1;
  for (int cpu = 0; cpu < CPU_SETSIZE && first < 0; ++cpu) {
    if (CPU_ISSET(cpu, &allowed)) first = cpu;
  }
  if (first < 0) return false;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  // Linux sets the mask per thread: every thread running now gets it, and threads started
  // later inherit it from the one that starts them.
  bool pinned = true;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
    const pid_t thread = static_cast<pid_t>(std::atoi(task.path().filename().c_str()));
    if (thread > 0 && sched_setaffinity(thread, sizeof(one), &one) != 0) pinned = false;
  }
  return !error && pinned;
}

void TrimWorkingSet() { malloc_trim(0); }

void KeepHeapFlatAcrossJobs() {
  // Blocks this large and larger are mapped on their own and handed back when freed. glibc
  // raises the bound after each large block it frees (a job's package rows, a long answer), up
  // to 32 MB, and the workers' arenas then keep every job's peak: ten jobs in one session grew
  // from 17 to 38 MB resident. A fixed bound keeps that flat.
  constexpr int kOwnMappingBytes = 128 * 1024;
  static std::once_flag once;
  std::call_once(once, [] { mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes); });
}

}  // namespace pelmora

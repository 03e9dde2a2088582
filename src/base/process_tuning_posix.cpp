#include <malloc.h>
#include <sched.h>
#include <sys/types.h>

#include <cstdlib>
#include <filesystem>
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

}  // namespace pelmora

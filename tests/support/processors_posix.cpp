/*
 * Counts the processors in the calling thread's affinity mask; 0 means the query failed.
 */
#include <sched.h>

#include "support/processors.h"

namespace pelmora::testing {

int ProcessorsOfThisThread() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0) return 0;
  return CPU_COUNT(&allowed);
}

}  // namespace pelmora::testing

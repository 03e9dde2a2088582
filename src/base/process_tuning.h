#pragma once

namespace pelmora {

// Keeps every thread of the process, and those it starts later, on the first processor the
// process may use. False when the system refused.
bool PinProcessToFirstProcessor();

// Hands the heap's free pages back to the system, so the resident size stays small.
void TrimWorkingSet();

// Keeps the heap from holding on to each job's peak, so many jobs in one session take no more
// memory than one. Once per process is enough; later calls do nothing.
void KeepHeapFlatAcrossJobs();

}  // namespace pelmora

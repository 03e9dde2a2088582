#pragma once

namespace pelmora::testing {

// How many processors the calling thread may run on.
int ProcessorsOfThisThread();

}  // namespace pelmora::testing

#pragma once

#include <filesystem>

namespace pelmora {

// The absolute folder that holds the running program's executable, links resolved; empty when
// the system cannot say where the executable is.
std::filesystem::path ProgramFolder();

}  // namespace pelmora

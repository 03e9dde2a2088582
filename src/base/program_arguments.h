#pragma once

#include <string>
#include <vector>

namespace pelmora {

// The program's command-line words in UTF-8, its own name first. On Windows main's argv is in
// the ANSI code page, which cannot hold every name a user types; there the words come from the
// wide command line instead.
std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace pelmora

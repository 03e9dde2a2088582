/*
 * Copies the argv words byte for byte, with no conversion.
 */
#include "base/program_arguments.h"

namespace pelmora {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

}  // namespace pelmora

#include <unistd.h>

#include "base/console_output.h"

namespace pelmora {

void PrepareConsoleOutput() {}

void UseParentConsole() {}

bool StderrIsTerminal() { return isatty(STDERR_FILENO) == 1; }

}  // namespace pelmora

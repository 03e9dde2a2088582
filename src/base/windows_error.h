#pragma once

#include <string>

namespace pelmora {

// The errno value that names the same cause as a Windows error code, so that callers tell a full
// disk or a missing folder apart the same way on both systems; EIO for the rest.
int ErrnoOfWindowsError(unsigned long error);

// The system's own text for a Windows error code, in UTF-8, without its closing line break.
std::string WindowsErrorText(unsigned long error);

}  // namespace pelmora

#pragma once

#include <string>

namespace pelmora::testing {

// The errors the tests make the file writer meet, and the system's own words for them: the C
// library's on Linux; on Windows those of the system's error code, in the system's language, so
// asked of the system rather than written here.
enum class SystemError { kMissingFolder, kFolderIsAFile, kFileExists };

std::string SystemErrorText(SystemError error);

}  // namespace pelmora::testing

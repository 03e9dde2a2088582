#include <windows.h>

#include "base/windows_error.h"
#include "support/system_error_texts.h"

namespace pelmora::testing {

std::string SystemErrorText(SystemError error) {
  switch (error) {
    // A name below a file is a path that is not there, as a missing folder is.
    case SystemError::kMissingFolder:
    case SystemError::kFolderIsAFile:
      return WindowsErrorText(ERROR_PATH_NOT_FOUND);
    case SystemError::kFileExists:
      return WindowsErrorText(ERROR_FILE_EXISTS);
  }
  return "";
}

}  // namespace pelmora::testing

/*
 * Maps each error to the C library's English text for ENOENT, ENOTDIR or EEXIST.
 */
#include "support/system_error_texts.h"

namespace pelmora::testing {

std::string SystemErrorText(SystemError error) {
  switch (error) {
    case SystemError::kMissingFolder:
      return "No such file or directory";
    case SystemError::kFolderIsAFile:
      return "Not a directory";
    case SystemError::kFileExists:
      return "File exists";
  }
  return "";
}

}  // namespace pelmora::testing

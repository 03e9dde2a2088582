/*
 * Picks the text for a failed write by its errno value: the module's own text for the listed
 * causes, then the system's text, then the generic message for the number.
 */
#include "base/write_failure_text.h"

#include <system_error>

#include "base/messages.h"

namespace pelmora {

std::string WriteFailureText(int error_number, std::string_view system_text) {
  // The std::errc enumerators have the values of the errno macros, so the cast keeps the number's
  // meaning.
  switch (static_cast<std::errc>(error_number)) {
    case std::errc::no_such_file_or_directory:
    case std::errc::not_a_directory:
      return base_text::kFolderMissing;
    case std::errc::permission_denied:
    case std::errc::operation_not_permitted:
    case std::errc::read_only_file_system:
      return base_text::kNoPermission;
    case std::errc::no_space_on_device:
      return base_text::kDiskFull;
    case std::errc::is_a_directory:
      return base_text::kIsAFolder;
    case std::errc::device_or_resource_busy:
    case std::errc::text_file_busy:
      return base_text::kFileInUse;
    default:
      break;
  }
  if (!system_text.empty()) return std::string(system_text);
  return std::generic_category().message(error_number);
}

std::string WriteFailureText(const WriteResult& result) {
  // The reason shows only for an unlisted number; ENOSPC gives kDiskFull whatever the reason says.
  return WriteFailureText(result.error_number, result.reason);
}

}  // namespace pelmora

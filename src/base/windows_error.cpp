/*
 * Turns a Windows error code into an errno value through a fixed table, or into text through
 * FormatMessageW. Both work from the code passed in and do not read the thread's last error.
 */
#include "base/windows_error.h"

#include <windows.h>

#include <cerrno>

#include "base/windows_text.h"

namespace pelmora {

int ErrnoOfWindowsError(unsigned long error) {
  switch (error) {
    case ERROR_SUCCESS:
      return 0;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_CURRENT_DIRECTORY:
      return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    // A file that is mapped into memory cannot be truncated, so it counts as in use.
    case ERROR_USER_MAPPED_FILE:
      return EBUSY;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DIRECTORY:
      return EISDIR;
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BUFFER_OVERFLOW:
      return ENAMETOOLONG;
    case ERROR_INVALID_NAME:
      return EINVAL;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    default:
      return EIO;
  }
}

std::string WindowsErrorText(unsigned long error) {
  wchar_t* buffer = nullptr;
  // With ALLOCATE_BUFFER the system stores the address of its own block through the pointer
  // argument, hence the cast. IGNORE_INSERTS leaves placeholders such as %1 as they are, since no
  // arguments are passed for them.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring wide = length > 0 ? std::wstring(buffer, length) : std::wstring();
  if (buffer != nullptr) LocalFree(buffer);
  while (!wide.empty() && (wide.back() == L'\r' || wide.back() == L'\n' || wide.back() == L' ')) {
    wide.pop_back();
  }
  // Reached when the system has no text for the code: 99999 would give "Windows error 99999".
  if (wide.empty()) return "Windows error " + std::to_string(error);
  return Utf8FromWide(wide);
}

}  // namespace pelmora

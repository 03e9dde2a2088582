#include <windows.h>

#include "base/file_reader.h"
#include "base/windows_error.h"

namespace pelmora {

ReadResult ReadWholeFile(const std::filesystem::path& path) {
  ReadResult file;
  // Others may go on reading and writing it, as they may on Linux.
  const HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD error = ERROR_SUCCESS;
  if (handle == INVALID_HANDLE_VALUE) {
    error = GetLastError();
  } else {
    char buffer[1 << 16];
    for (;;) {
      DWORD count = 0;
      if (ReadFile(handle, buffer, sizeof buffer, &count, nullptr) == 0) {
        error = GetLastError();
        break;
      }
      if (count == 0) break;
      file.bytes.append(buffer, count);
    }
    CloseHandle(handle);
  }
  file.ok = error == ERROR_SUCCESS;
  if (!file.ok) {
    file.reason = WindowsErrorText(error);
    file.error_number = ErrnoOfWindowsError(error);
  }
  return file;
}

}  // namespace pelmora

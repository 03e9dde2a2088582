#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "base/file_reader.h"

namespace pelmora {

ReadResult ReadWholeFile(const std::filesystem::path& path) {
  ReadResult file;
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    file.error_number = errno;
  } else {
    char buffer[1 << 16];
    for (;;) {
      const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
      if (count < 0 && errno == EINTR) continue;
      if (count < 0) file.error_number = errno;
      if (count <= 0) break;
      file.bytes.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(descriptor);
  }
  file.ok = file.error_number == 0;
  if (!file.ok) file.reason = std::generic_category().message(file.error_number);
  return file;
}

}  // namespace pelmora

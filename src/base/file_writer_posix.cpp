#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <random>
#include <system_error>

#include "base/file_writer.h"

namespace pelmora {
namespace {

WriteResult Failure(int error_number) {
  return {false, std::generic_category().message(error_number), error_number};
}

bool WriteAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

std::filesystem::path FileToReplace(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_symlink(path, error)) return path;
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
  return error ? path : resolved;
}

// A fresh name beside `target`, created with the mode any new file gets. The name is short of
// its own, so a target whose name is as long as names may be still gets one.
int CreateTemporaryBeside(const std::filesystem::path& target, std::filesystem::path& temporary) {
  // Started at random so that two programs writing into one folder do not meet.
  static std::atomic<unsigned long long> next{std::random_device()()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = target.parent_path() / (".pelmora" + std::to_string(next++ % 1000000000) + ".tmp");
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor >= 0 || errno != EEXIST) return descriptor;
  }
  errno = EEXIST;
  return -1;
}

// Where the file system keeps no permissions, the write goes ahead all the same.
void KeepPermissions(int descriptor, const std::filesystem::path& target) {
  struct stat existing {};
  if (::stat(target.c_str(), &existing) != 0 || !S_ISREG(existing.st_mode)) return;
  static_cast<void>(::fchmod(descriptor, existing.st_mode & 07777));
}

// Makes the rename itself durable; a folder that cannot be flushed does not undo the write.
void SyncFolder(const std::filesystem::path& folder) {
  const int descriptor =
      ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  static_cast<void>(::fsync(descriptor));
  ::close(descriptor);
}

}  // namespace

WriteResult WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                const WriteOptions& options) {
  if (path.empty()) return Failure(ENOENT);
  const std::filesystem::path target = options.follow_link ? FileToReplace(path) : path;
  std::filesystem::path temporary;
  const int descriptor = CreateTemporaryBeside(target, temporary);
  if (descriptor < 0) return Failure(errno);
  if (options.keep_permissions) KeepPermissions(descriptor, target);

  int error_number = 0;
  if (!WriteAll(descriptor, bytes) || (options.sync && ::fsync(descriptor) != 0)) {
    error_number = errno;
  }
  if (::close(descriptor) != 0 && error_number == 0) error_number = errno;
  if (error_number == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) error_number = errno;
  if (error_number != 0) {
    ::unlink(temporary.c_str());
    return Failure(error_number);
  }
  if (options.sync) SyncFolder(target.parent_path());
  return {true, "", 0};
}

WriteResult WriteNewFile(const std::filesystem::path& path, std::string_view bytes) {
  if (path.empty()) return Failure(ENOENT);
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (descriptor < 0) return Failure(errno);
  int error_number = WriteAll(descriptor, bytes) ? 0 : errno;
  if (::close(descriptor) != 0 && error_number == 0) error_number = errno;
  if (error_number != 0) {
    ::unlink(path.c_str());
    return Failure(error_number);
  }
  return {true, "", 0};
}

}  // namespace pelmora

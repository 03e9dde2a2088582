#include <windows.h>

#include <atomic>
#include <cerrno>
#include <random>
#include <system_error>

#include "base/file_writer.h"
#include "base/windows_error.h"

namespace pelmora {
namespace {

WriteResult Failure(DWORD error) {
  return {false, WindowsErrorText(error), ErrnoOfWindowsError(error)};
}

// Owns a file handle and closes it once.
class FileHandle {
 public:
  explicit FileHandle(HANDLE handle) : handle_(handle) {}
  ~FileHandle() { Close(); }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }
  bool Close() {
    if (!valid()) return true;
    const bool closed = CloseHandle(handle_) != 0;
    handle_ = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  HANDLE handle_;
};

// Others may read the file while it is written, and rename another over it, as on Linux.
HANDLE CreateNew(const std::filesystem::path& path) {
  return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                     CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    // WriteFile takes at most 4 GB a call.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (WriteFile(file, bytes.data(), chunk, &written, nullptr) == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

std::filesystem::path FileToReplace(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_symlink(path, error)) return path;
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
  return error ? path : resolved;
}

// A fresh name beside `target`. The name is short of its own, so a target whose name is as long
// as names may be still gets one.
HANDLE CreateTemporaryBeside(const std::filesystem::path& target,
                             std::filesystem::path& temporary) {
  // Started at random so that two programs writing into one folder do not meet.
  static std::atomic<unsigned long long> next{std::random_device()()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = target.parent_path() / (".pelmora" + std::to_string(next++ % 1000000000) + ".tmp");
    const HANDLE file = CreateNew(temporary);
    if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  SetLastError(ERROR_FILE_EXISTS);
  return INVALID_HANDLE_VALUE;
}

// Hidden and similar marks of the file replaced stay on the new one; read-only does not stop
// the replacement here either, as it would not on Linux, where only the folder's rights count.
void KeepAttributes(const std::filesystem::path& temporary, const std::filesystem::path& target) {
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return;
  SetFileAttributesW(temporary.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
}

// Windows refuses to replace a file while another handle holds it (a second writer of the same
// picture finishing its write, a virus scanner having a look); Linux's rename never waits for
// that. Such a hold is short, so the move is tried again for up to half a second.
DWORD MoveIntoPlace(const std::filesystem::path& temporary, const std::filesystem::path& target,
                    DWORD flags) {
  constexpr int kTries = 50;
  for (int attempt = 1;; ++attempt) {
    if (MoveFileExW(temporary.c_str(), target.c_str(), flags) != 0) return ERROR_SUCCESS;
    const DWORD error = GetLastError();
    if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) || attempt == kTries) {
      return error;
    }
    Sleep(10);
  }
}

}  // namespace

WriteResult WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                const WriteOptions& options) {
  if (path.empty()) return Failure(ERROR_PATH_NOT_FOUND);
  const std::filesystem::path target = options.follow_link ? FileToReplace(path) : path;
  // MoveFileExW onto a folder says only "access denied"; Linux's rename says what it is.
  if (const DWORD attributes = GetFileAttributesW(target.c_str());
      attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return Failure(ERROR_DIRECTORY);
  }
  std::filesystem::path temporary;
  FileHandle file(CreateTemporaryBeside(target, temporary));
  if (!file.valid()) return Failure(GetLastError());

  DWORD error = ERROR_SUCCESS;
  if (!WriteAll(file.get(), bytes) || (options.sync && FlushFileBuffers(file.get()) == 0)) {
    error = GetLastError();
  }
  if (!file.Close() && error == ERROR_SUCCESS) error = GetLastError();
  if (error == ERROR_SUCCESS) {
    if (options.keep_permissions) KeepAttributes(temporary, target);
    const DWORD flags = MOVEFILE_REPLACE_EXISTING | (options.sync ? MOVEFILE_WRITE_THROUGH : 0);
    error = MoveIntoPlace(temporary, target, flags);
  }
  if (error != ERROR_SUCCESS) {
    DeleteFileW(temporary.c_str());
    return Failure(error);
  }
  return {true, "", 0};
}

WriteResult WriteNewFile(const std::filesystem::path& path, std::string_view bytes) {
  if (path.empty()) return Failure(ERROR_PATH_NOT_FOUND);
  FileHandle file(CreateNew(path));
  if (!file.valid()) return Failure(GetLastError());
  DWORD error = WriteAll(file.get(), bytes) ? ERROR_SUCCESS : GetLastError();
  if (!file.Close() && error == ERROR_SUCCESS) error = GetLastError();
  if (error != ERROR_SUCCESS) {
    DeleteFileW(path.c_str());
    return Failure(error);
  }
  return {true, "", 0};
}

}  // namespace pelmora

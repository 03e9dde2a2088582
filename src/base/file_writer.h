#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace pelmora {

// What became of a file write; `reason` is the system's text for the error ("No space left on
// device"), empty when the write succeeded, and `error_number` its errno (0 on success).
struct WriteResult {
  bool ok = false;
  std::string reason;
  int error_number = 0;

  explicit operator bool() const { return ok; }
};

struct WriteOptions {
  // The bytes reach the disk before the new file takes the old one's place, so a crash right
  // after the write finds either file whole. Costs a disk flush per file.
  bool sync = true;
  // The new file takes over the permissions of the file it replaces.
  bool keep_permissions = true;
  // A link at the path stays a link: the file it points at is replaced.
  bool follow_link = true;
};

// Creates or replaces the file at `path` with `bytes`. Written beside the target and renamed
// over it, so readers and a failed write (a full disk, a crash) see the old file or the new one,
// never part of one; on failure nothing is left behind. The folder is not created.
WriteResult WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                const WriteOptions& options = {});

// Writes a file whose name nobody has used yet, straight into place: no temporary file and no
// rename. Fails when a file of that name exists; a failed write removes what it had written.
WriteResult WriteNewFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace pelmora

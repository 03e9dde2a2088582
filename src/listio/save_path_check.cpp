#include "listio/save_path_check.h"

#include <filesystem>
#include <random>
#include <system_error>

#include "base/file_writer.h"
#include "base/utf8_path.h"
#include "base/write_failure_text.h"
#include "listio/messages.h"
#include "listio/save_path.h"
#include "text/encoding.h"

namespace pelmora {
namespace {

namespace fs = std::filesystem;

SavePathCheck Refused(SavePathProblem problem, std::string refusal) {
  SavePathCheck check;
  check.problem = problem;
  check.refusal = std::move(refusal);
  return check;
}

// Whether the folder takes a new file: one of a name nobody uses is written and removed.
WriteResult ProbeFolder(const fs::path& folder) {
  std::error_code error;
  static thread_local std::mt19937_64 random{std::random_device()()};
  const fs::path probe = folder / (".pelmora-write-test-" + std::to_string(random() % 1000000000));
  WriteResult written = WriteNewFile(probe, "");
  if (written) fs::remove(probe, error);
  return written;
}

}  // namespace

SavePathCheck CheckSavePath(std::string_view save_path) {
  // Windows takes "/" as well as "\"; the rules and the paths shown have its own separator.
  const ChosenSavePath chosen = ChooseSavePath(PathUtf8(Utf8Path(save_path).make_preferred()));
  if (!chosen.valid) return Refused(SavePathProblem::kBadFileName, listio_text::kBadFileName);

  std::error_code error;
  fs::path path = fs::absolute(Utf8Path(chosen.path), error);
  if (error) return Refused(SavePathProblem::kBadFileName, listio_text::kBadFileName);
  // Through links and "..": where the file will truly be.
  const fs::path resolved = fs::weakly_canonical(path, error);
  if (!error) path = resolved;
  const std::string package_file = PathUtf8(path);

  if (KeepGbkCharacters(package_file) != package_file) {
    return Refused(SavePathProblem::kNotGbk, listio_text::SavePathNotGbk(package_file));
  }
  if (fs::is_directory(path, error)) {
    return Refused(SavePathProblem::kFolder, listio_text::SavePathIsFolder(package_file));
  }
  // A link may point at a name the rules would not have taken.
  const ChosenSavePath where = ChooseSavePath(package_file);
  if (!where.valid || where.path != package_file) {
    return Refused(SavePathProblem::kSameAsPictures,
                   listio_text::SavePathNamesItsPictures(package_file));
  }
  const fs::path folder = path.parent_path();
  if (!fs::is_directory(folder, error)) {
    return Refused(SavePathProblem::kFolderMissing,
                   listio_text::SavePathFolderMissing(PathUtf8(folder)));
  }
  if (const WriteResult probed = ProbeFolder(folder); !probed) {
    return Refused(SavePathProblem::kFolderNotWritable,
                   listio_text::SavePathNotWritable(PathUtf8(folder), WriteFailureText(probed)));
  }
  SavePathCheck check;
  check.package_file = package_file;
  check.target = where.target;
  return check;
}

}  // namespace pelmora

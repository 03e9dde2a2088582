#pragma once

#include <string>
#include <string_view>

#include "model/run_paths.h"

namespace pelmora {

// What keeps a save path from taking a package.
enum class SavePathProblem {
  kNone,
  kBadFileName,       // no file name to name the picture folder after
  kNotGbk,            // a character GBK cannot hold: the package's picture references would lose it
  kFolder,            // the path names a folder
  kSameAsPictures,    // the picture folder would have the package file's own name
  kFolderMissing,     // the folder it lies in is not there, or is no folder
  kFolderNotWritable  // the folder it lies in takes no file
};

// A save path made ready for a job: one place for the package file and its picture folder.
struct SavePathCheck {
  std::string package_file;  // absolute, links followed
  SaveTarget target;         // the picture folder beside the package file
  SavePathProblem problem = SavePathProblem::kNone;
  std::string refusal;  // when there is a problem: the message-box text that says it
  bool ok() const { return problem == SavePathProblem::kNone; }
};

// The one reading of a save path for every front end. The file name follows the rules of
// ChooseSavePath (".csv" when the path holds no "." at all; the picture folder is named after the
// file name cut before its last "."); a relative path is taken from the working folder, and a link
// is followed, so the package and its pictures lie where the link points. The folder is asked to
// take a file (one is made and removed again), so a job never runs to find it cannot write its
// package.
SavePathCheck CheckSavePath(std::string_view save_path);

}  // namespace pelmora

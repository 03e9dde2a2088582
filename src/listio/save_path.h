#pragma once

#include <string>
#include <string_view>

#include "model/run_paths.h"

namespace pelmora {

// A save path the user chose for the package, as the path box then holds it.
struct ChosenSavePath {
  std::string path;  // empty when the file name was not usable
  SaveTarget target;
  bool valid = false;  // false: tell the user "请检查文件名是否正确！"
};

// ".csv" is appended when the text holds no "." anywhere; the base name is the last segment cut
// before its last "."; a last segment without a "." leaves no base name, which is refused.
ChosenSavePath ChooseSavePath(std::string_view chosen);

}  // namespace pelmora

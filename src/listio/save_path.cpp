#include "listio/save_path.h"

#include "base/path_rules.h"

namespace pelmora {

ChosenSavePath ChooseSavePath(std::string_view chosen) {
  std::string path(chosen);
  if (path.find('.') == std::string::npos) path += ".csv";

  const std::size_t slash = path.rfind(PathSeparator());
  const std::size_t name_start = slash == std::string::npos ? 0 : slash + 1;
  const std::string_view name = std::string_view(path).substr(name_start);
  const std::size_t dot = name.rfind('.');
  SaveTarget target{path.substr(0, name_start),
                    std::string(dot == std::string_view::npos ? "" : name.substr(0, dot))};
  if (target.save_base_name.empty()) return {"", target, false};
  return {path, target, true};
}

}  // namespace pelmora

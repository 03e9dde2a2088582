#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pelmora::listio_text {

inline constexpr const char* kExported = "宝贝列表已经成功导出！";
inline constexpr const char* kExportFailed = "宝贝列表导出失败，请检查文件是否可以写入！";
// kExportFailed with the reason the write gave.
inline std::string ExportFailedMessage(std::string_view reason) {
  return std::string(kExportFailed) + "（" + std::string(reason) + "）";
}
inline constexpr const char* kImported = "已经成功导入宝贝列表！";
inline constexpr const char* kImportedTitle = "温馨提示：";
inline constexpr const char* kImportFailed = "宝贝列表导入失败，请检查文件是否可以读取！";
inline constexpr const char* kBadFileName = "请检查文件名是否正确！";

// The record line of an import that left out rows whose item an earlier row held.
inline std::string RepeatsSkippedLine(int repeats) {
  return "  列表文件中有 " + std::to_string(repeats) + " 个重复的宝贝，已跳过\r\n";
}

// The record line of an import that found lines that are not rows: how many, and which (the
// first ten by number). Saving the list keeps them as they are.
inline std::string UnreadableLinesLine(const std::vector<int>& line_numbers) {
  constexpr std::size_t kNamed = 10;
  std::string numbers;
  for (std::size_t i = 0; i < line_numbers.size() && i < kNamed; ++i) {
    if (i > 0) numbers += "、";
    numbers += std::to_string(line_numbers[i]);
  }
  return "  列表文件中有 " + std::to_string(line_numbers.size()) + " 行无法读取（第 " + numbers +
         (line_numbers.size() > kNamed ? " 行等" : " 行") + "），保存列表时原样保留\r\n";
}

}  // namespace pelmora::listio_text

#pragma once

#include <string>

namespace pelmora::listio_text {

inline constexpr const char* kExported = "宝贝列表已经成功导出！";
inline constexpr const char* kExportFailed = "宝贝列表导出失败，请检查文件是否可以写入！";
inline constexpr const char* kImported = "已经成功导入宝贝列表！";
inline constexpr const char* kImportedTitle = "温馨提示：";
inline constexpr const char* kImportFailed = "宝贝列表导入失败，请检查文件是否可以读取！";
inline constexpr const char* kBadFileName = "请检查文件名是否正确！";

// The record line of an import that left out rows whose item an earlier row held.
inline std::string RepeatsSkippedLine(int repeats) {
  return "  列表文件中有 " + std::to_string(repeats) + " 个重复的宝贝，已跳过\r\n";
}

}  // namespace pelmora::listio_text

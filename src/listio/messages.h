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

// Save paths that cannot take a package, refused before the job begins.
inline std::string SavePathNotGbk(const std::string& path) {
  return "保存路径中有GBK编码无法表示的字符，数据包中的图片地址将找不到图片，请更换保存路径：" +
         path;
}
inline std::string SavePathIsFolder(const std::string& path) {
  return "保存路径是一个文件夹，请选择一个数据包文件名（如 数据包.csv）：" + path;
}
inline std::string SavePathNamesItsPictures(const std::string& path) {
  return "数据包文件没有扩展名，会与它的图片文件夹同名，请选择一个以 .csv 结尾的文件名：" + path;
}
inline std::string SavePathFolderMissing(const std::string& folder) {
  return "保存路径所在的文件夹不存在，请更换保存路径：" + folder;
}
inline std::string SavePathNotWritable(const std::string& folder, const std::string& reason) {
  return "无法在保存路径的文件夹中写入数据包（" + reason + "），请更换保存路径：" + folder;
}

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

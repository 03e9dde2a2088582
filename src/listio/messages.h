#pragma once

namespace pelmora::listio_text {

inline constexpr const char* kExported = "宝贝列表已经成功导出！";
inline constexpr const char* kExportFailed = "宝贝列表导出失败，请检查文件是否可以写入！";
inline constexpr const char* kImported = "已经成功导入宝贝列表！";
inline constexpr const char* kImportedTitle = "温馨提示：";
inline constexpr const char* kImportFailed = "宝贝列表导入失败，请检查文件是否可以读取！";
inline constexpr const char* kBadFileName = "请检查文件名是否正确！";

}  // namespace pelmora::listio_text

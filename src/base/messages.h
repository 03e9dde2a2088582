#pragma once

// The base module's own texts.

namespace pelmora::base_text {

// Why a file could not be written, for the causes users can mend themselves.
inline constexpr const char* kFolderMissing = "文件夹不存在";
inline constexpr const char* kNoPermission = "没有写入权限";
inline constexpr const char* kDiskFull = "磁盘空间不足";
inline constexpr const char* kIsAFolder = "该位置已有同名的文件夹";
inline constexpr const char* kFileInUse = "文件正被其他程序使用";

}  // namespace pelmora::base_text

#pragma once

#include <string>

namespace pelmora::job_text {

inline constexpr const char* kMessageTitle = "提示";
inline constexpr const char* kEmptySavePath = "请检查保存的文件名是否正确！";
inline constexpr const char* kTooManyRows =
    "每次采集数量不超过1000个，如超过，请按帮助拆分为几次分别采集！";

inline constexpr const char* kPauseCaption = "暂停";
inline constexpr const char* kResumeCaption = "继续";

inline constexpr const char* kStopQuestionTitle = "是否将已完成的宝贝生成数据包！";
inline constexpr const char* kStopQuestionText =
    "点< 是 >---中止并将已完成的宝贝生成数据包！\r\n\r\n点< 否 >---直接中止！\r\n\r\n"
    "点<取消>---不中止返回继续处理！";

inline constexpr const char* kCompletionTitle = "复制完成！";
inline constexpr const char* kCompletionHeading = "复制已经完成：";
inline constexpr const char* kTotalLabel = "下载总数： ";
inline constexpr const char* kSuccessLabel = "成功下载： ";
inline constexpr const char* kFailureLabel = "下载失败： ";
inline constexpr const char* kWhyFailedButton = "点击查看为什么会失败！";

inline constexpr const char* kPackageWritten = " 文件写成功！\r\n";
inline constexpr const char* kPackageWriteFailed = "  文件写入失败！";

// The operation-record lines of the job; n is the worker, r its row, counters in decimal.
inline std::string CleanUpLine(int row_count) {
  return "  去除空ID宝贝【实际宝贝数量为" + std::to_string(row_count) + "  个宝贝】\r\n";
}

inline std::string StartItemLine(int n, int r, int total, const std::string& title) {
  return "线程：" + std::to_string(n) + "  开始下载 第：" + std::to_string(r) + "/" +
         std::to_string(total) + " 个宝贝:" + title + "\r\n";
}

inline std::string ItemDoneLine(int n, int r, int total) {
  return " 线程：" + std::to_string(n) + " 第：" + std::to_string(r) + "/" + std::to_string(total) +
         " 个宝贝 下载完成！\r\n";
}

inline std::string WritingLine(int n, int r, int total, int successes, int failures) {
  return " 线程：" + std::to_string(n) + " 第：" + std::to_string(r) + "/" + std::to_string(total) +
         " 个宝贝 下载完成！成功： " + std::to_string(successes) + " 失败：" +
         std::to_string(failures) + " 正在写文件...\r\n";
}

}  // namespace pelmora::job_text

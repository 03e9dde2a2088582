#pragma once

#include <string>

#include "package/item_progress.h"

// The operation-record lines of the picture downloads, each ending with CR LF.
namespace pelmora::picture_text {

inline std::string DescriptionPrefix(const ItemProgress& progress, const char* middle) {
  return " 线程：" + std::to_string(progress.worker_number) + middle +
         std::to_string(progress.row) + "/" + std::to_string(progress.total);
}

inline std::string OfCount(int k, int count) {
  return std::to_string(k) + "/" + std::to_string(count);
}

inline std::string DescriptionSkipped(const ItemProgress& progress, int k, int count) {
  return DescriptionPrefix(progress, "  正在下载第:") + " 个宝贝 描述图片 " + OfCount(k, count) +
         "  非淘宝空间图片 已跳过\r\n";
}

inline std::string DescriptionDownloading(const ItemProgress& progress, int k, int count) {
  return DescriptionPrefix(progress, "  正在下载第:") + " 个宝贝 描述图片 " + OfCount(k, count) +
         "\r\n";
}

inline std::string DescriptionDeleted(const ItemProgress& progress, int k, int count) {
  return DescriptionPrefix(progress, "  第:") + " 个宝贝 描述图片 字节集为0 已经删除 " +
         OfCount(k, count) + "\r\n";
}

inline std::string DescriptionRetrying(const ItemProgress& progress, int k, int count) {
  return DescriptionPrefix(progress, "  第:") + " 个宝贝 描述图片 字节集为0 正在重新下载 " +
         OfCount(k, count) + "\r\n";
}

inline std::string DescriptionRetryDeleted(const ItemProgress& progress, int k, int count) {
  return DescriptionPrefix(progress, "  第:") +
         " 个宝贝 描述图片 字节集为0 重新下载失败===已经删除图片 " + OfCount(k, count) + "\r\n";
}

// The main ("宝贝主图") and property ("销售属性图片") picture lines name their kind.
inline constexpr const char* kMainPictures = "宝贝主图";
inline constexpr const char* kPropertyPictures = "销售属性图片";

inline std::string ListStarted(const ItemProgress& progress, const char* kind) {
  return "  开始下载 第：" + OfCount(progress.row, progress.total) + "  个宝贝   " + kind +
         "数据！\r\n";
}

inline std::string ListDownloading(int i, int count, const char* kind) {
  return "  正在下载 第：" + OfCount(i, count) + "  张 " + kind + "数据... \r\n";
}

inline std::string ListFailed(int i, int count, const char* kind) {
  return "  第：" + OfCount(i, count) + "  张 " + kind + "下载失败！\r\n";
}

inline std::string ListFinished(const ItemProgress& progress, const char* kind) {
  return "  下载完毕 第：" + OfCount(progress.row, progress.total) + "  个宝贝   " + kind +
         "数据！\r\n";
}

}  // namespace pelmora::picture_text

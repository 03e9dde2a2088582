#pragma once

#include <string>
#include <string_view>

#include "model/activity_log.h"

namespace pelmora::acquire_text {

// The operation record's lines for collecting; each is written through AppendRecord.

inline constexpr std::string_view kItemNotRecognised = "  地址输入不正确，未识别到宝贝！\r\n";
inline constexpr std::string_view kShopAddressWrong = "  店铺地址输入不正确，未识别到宝贝！\r\n";
inline constexpr std::string_view kShopHasNoItems = "  该店铺未识别到宝贝！\r\n";
inline constexpr std::string_view kCategoryAddressWrong =
    "  分类地址输入不正确，未识别到宝贝！\r\n";
// The category's first page came back empty; the digit tells it from the shop's line.
inline constexpr std::string_view kCategoryPageEmpty = "  店铺地址输入不正确，未识别到宝贝！1\r\n";
inline constexpr std::string_view kCategoryHasNoItems = "  该分类未识别到宝贝！\r\n";

inline std::string MatchingItemsLine(std::string_view number) {
  return "  共搜索到：" + std::string(number) + " 个商品\r\n";
}

inline std::string PageRangeLine(std::string_view page_count) {
  const std::string count(page_count);
  return "  宝贝页码从第 1 页到第  " + count + "  页下载，总页码数是 " + count + " 页！\r\n";
}

inline std::string ReadingPageLine(int reader, int page, int page_count) {
  return "  " + WorkerPrefix(reader) + "  正在读取宝贝列表 第：  " + std::to_string(page) + " /" +
         std::to_string(page_count) + " 页\r\n";
}

inline std::string PageReadLine(int reader, int row_count) {
  return "  " + WorkerPrefix(reader) + "  读取成功，成功提取了：  " + std::to_string(row_count) +
         "  个宝贝\r\n";
}

// A result page whose fetch still failed after its repeats: its items are missing, not absent.
inline std::string PageNotReadLine(int reader, int page) {
  return "  " + WorkerPrefix(reader) + "  读取失败，第：  " + std::to_string(page) +
         " 页无法读取，已跳过！\r\n";
}

// The item page could not be read, so nothing is known about the item.
inline constexpr std::string_view kItemPageNotRead = "  宝贝页面读取失败，请检查网络后重试！\r\n";

// The first result page could not be read, so nothing is known about the shop or category.
inline constexpr std::string_view kShopPageNotRead = "  店铺页面读取失败，请检查网络后重试！\r\n";
inline constexpr std::string_view kCategoryPageNotRead =
    "  分类页面读取失败，请检查网络后重试！\r\n";

// An item whose number the list already holds is not added again.
inline std::string AlreadyListedLine(std::string_view item_id, std::string_view title) {
  return "  宝贝已在列表中，未重复添加：" + std::string(title) + "（" + std::string(item_id) +
         "）\r\n";
}

// A page count no shop has: the walk goes no further than `most` pages.
inline std::string PageCountCappedLine(std::string_view page_count, int most) {
  return "  页码数 " + std::string(page_count) + " 超出上限，只读取前 " + std::to_string(most) +
         " 页！\r\n";
}

// Result pages that bring no item the walk has not seen: the result has run out whatever the
// page count says.
inline std::string BarrenPagesLine(int pages) {
  return "  连续 " + std::to_string(pages) + " 页没有新的宝贝，后面的页码不再读取！\r\n";
}

inline std::string CollectionDoneLine(int row_count) {
  return "  宝贝下载完成 【共提取了：  " + std::to_string(row_count) + "  个宝贝】\r\n";
}

}  // namespace pelmora::acquire_text

#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "model/item_entry.h"

namespace pelmora {

// Whether the workbook was written, and why not.
struct SpreadsheetResult {
  bool written = false;
  std::string error;  // when not: why, as users read it ("文件夹不存在", "文件正被其他程序使用")
};

// The list as a workbook of the current spreadsheet format, for the desktop's spreadsheet
// program to show: the header row "宝贝名称", "宝贝价格", "宝贝地址", then title, price and page
// address of each row, every cell a text cell (so prices and numbers stay as typed).
SpreadsheetResult WriteSpreadsheet(const std::vector<ItemEntry>& rows,
                                   const std::filesystem::path& path);

// run directory + "/temp.xlsx"
std::filesystem::path SpreadsheetPath(const std::filesystem::path& run_directory);

}  // namespace pelmora

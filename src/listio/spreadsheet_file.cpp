#include "listio/spreadsheet_file.h"

#include <xlsxwriter.h>

#include <array>

namespace pelmora {
namespace {

constexpr std::array<const char*, 3> kHeaders = {"宝贝名称", "宝贝价格", "宝贝地址"};

}  // namespace

SpreadsheetResult WriteSpreadsheet(const std::vector<ItemEntry>& rows,
                                   const std::filesystem::path& path) {
  lxw_workbook* workbook = workbook_new(path.c_str());
  if (workbook == nullptr) return {false, "the workbook cannot be created"};
  lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
  lxw_format* text = workbook_add_format(workbook);
  format_set_num_format(text, "@");

  lxw_error error = LXW_NO_ERROR;
  auto write = [&](lxw_row_t row, lxw_col_t column, const std::string& value) {
    if (error != LXW_NO_ERROR) return;
    // An empty text is a blank cell that still carries the text format.
    error = value.empty() ? worksheet_write_blank(sheet, row, column, text)
                          : worksheet_write_string(sheet, row, column, value.c_str(), text);
  };
  for (std::size_t column = 0; column < kHeaders.size(); ++column) {
    write(0, static_cast<lxw_col_t>(column), kHeaders[column]);
  }
  lxw_row_t row = 1;
  for (const ItemEntry& entry : rows) {
    write(row, 0, entry.title);
    write(row, 1, entry.price);
    write(row, 2, entry.page_address);
    ++row;
  }
  // Closing writes the file, and frees the workbook whatever happened before.
  const lxw_error closed = workbook_close(workbook);
  if (error == LXW_NO_ERROR) error = closed;
  if (error != LXW_NO_ERROR) return {false, lxw_strerror(error)};
  return {true, {}};
}

std::filesystem::path SpreadsheetPath(const std::filesystem::path& run_directory) {
  return run_directory / "temp.xlsx";
}

}  // namespace pelmora

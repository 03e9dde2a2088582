#include "listio/spreadsheet_file.h"

#include <xlsxwriter.h>

#include <array>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

#include "base/file_writer.h"
#include "base/utf8_path.h"
#include "base/write_failure_text.h"

namespace pelmora {
namespace {

constexpr std::array<const char*, 3> kHeaders = {"宝贝名称", "宝贝价格", "宝贝地址"};

// libxlsxwriter says only "Usually a permissions error" when it cannot create its file, so it
// writes into the system's temporary folder and the bytes go to their place through the atomic
// writer, which tells a missing folder from a full disk or a file another program holds open.
std::filesystem::path TemporaryWorkbookPath() {
  static thread_local std::mt19937_64 random{std::random_device()()};
  std::error_code error;
  return std::filesystem::temp_directory_path(error) /
         ("pelmora-workbook-" + std::to_string(random() % 1000000000) + ".xlsx");
}

// The workbook written to `path`; libxlsxwriter's error when it could not be.
lxw_error WriteWorkbook(const std::vector<ItemEntry>& rows, const std::filesystem::path& path) {
  lxw_workbook* workbook = workbook_new(PathUtf8(path).c_str());
  if (workbook == nullptr) return LXW_ERROR_CREATING_XLSX_FILE;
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
  return error != LXW_NO_ERROR ? error : closed;
}

}  // namespace

SpreadsheetResult WriteSpreadsheet(const std::vector<ItemEntry>& rows,
                                   const std::filesystem::path& path) {
  const std::filesystem::path made = TemporaryWorkbookPath();
  const lxw_error error = WriteWorkbook(rows, made);
  std::string bytes;
  if (error == LXW_NO_ERROR) {
    std::ifstream in(made, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::error_code ignored;
  std::filesystem::remove(made, ignored);
  if (error != LXW_NO_ERROR) return {false, lxw_strerror(error)};
  if (bytes.empty()) return {false, lxw_strerror(LXW_ERROR_CREATING_XLSX_FILE)};
  const WriteResult written = WriteFileAtomically(path, bytes, {.sync = false});
  if (!written) return {false, WriteFailureText(written)};
  return {true, {}};
}

std::filesystem::path SpreadsheetPath(const std::filesystem::path& run_directory) {
  return run_directory / "temp.xlsx";
}

}  // namespace pelmora

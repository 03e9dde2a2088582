#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "base/file_writer.h"
#include "model/item_entry.h"
#include "model/item_store.h"

namespace pelmora {

// The item-list file: one row per line, title||item_id||price||page_address, GBK, CR LF, no
// header and no escaping.

// The file's text (UTF-8) for `rows`, with spaces at its very start trimmed away.
std::string ListFileText(const std::vector<ItemEntry>& rows);

// A list file's rows, and the first line that holds text but is not a row.
struct ListFileContent {
  std::vector<ItemEntry> rows;
  int stray_line_number = 0;  // counted from 1; 0 when there is no such line
  std::string stray_line;
};

// The rows of a list file's bytes. A line ends at LF (a CR before it is dropped), NUL or 0x1A;
// only lines of exactly four fields become rows, an empty last field not counted.
ListFileContent ReadListFile(const Bytes& content);
std::vector<ItemEntry> ParseListFile(const Bytes& content);

// Creates or replaces the file with the store's rows; on failure the file stays as it was.
WriteResult ExportList(const ItemStore& store, const std::filesystem::path& path);

struct ImportedList {
  int rows = 0;     // rows added to the list
  int repeats = 0;  // rows left out because the list held their item already
  // The first line that is not a row (see ListFileContent); saving the list would lose it.
  int stray_line_number = 0;
  std::string stray_line;
};

// Reads the file and only then replaces the store's rows with its rows, each item once (the
// first row that holds it); a file that cannot be read leaves the store as it was and gives
// nothing.
std::optional<ImportedList> ImportList(ItemStore& store, const std::filesystem::path& path);

}  // namespace pelmora

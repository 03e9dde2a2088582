#pragma once

#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "base/file_writer.h"
#include "model/activity_log.h"
#include "model/item_entry.h"
#include "model/item_store.h"

namespace pelmora {

// The item-list file: one row per line, title||item_id||price||page_address, GBK, CR LF, no
// header and no escaping.

// A field as the list file can hold it: line breaks and other control bytes become spaces and
// every "|" a full-width "｜", so no field ends its line or splits its row.
std::string ListFieldText(std::string_view text);
// The entry with every field made so.
ItemEntry ListSafeEntry(ItemEntry entry);

// The file's text (UTF-8) for `rows`, every field made safe, with spaces at its very start
// trimmed away.
std::string ListFileText(const std::vector<ItemEntry>& rows);

// A line of a list file that holds something but is not a row. Its bytes are kept as the file
// held them (without the line end), so the list can be saved again without losing it.
struct UnreadableLine {
  int number = 0;  // counted from 1
  Bytes bytes;
  friend bool operator==(const UnreadableLine&, const UnreadableLine&) = default;
};

struct ListFileContent {
  std::vector<ItemEntry> rows;
  std::vector<UnreadableLine> unreadable_lines;
};

// The rows of a list file's bytes. A line ends at LF (a CR before it is dropped), NUL or 0x1A;
// only lines of exactly four fields become rows, an empty last field not counted. A stop ends the
// reading early.
ListFileContent ReadListFile(const Bytes& content, std::stop_token stop = {});
std::vector<ItemEntry> ParseListFile(const Bytes& content);

// Creates or replaces the file with the store's rows and then `kept_lines` as they were read; on
// failure the file stays as it was.
WriteResult ExportList(const ItemStore& store, const std::filesystem::path& path,
                       const std::vector<UnreadableLine>& kept_lines = {});

struct ImportedList {
  int rows = 0;     // rows added to the list
  int repeats = 0;  // rows left out because the list held their item already
  // Saving the list loses these unless they are given to ExportList.
  std::vector<UnreadableLine> unreadable_lines;
};

// Reads the file and only then replaces the store's rows with its rows, each item once (the
// first row that holds it). A file that cannot be read, or a stop before the reading is done,
// leaves the store as it was and gives nothing. Needs little more memory than twice the file.
std::optional<ImportedList> ImportList(ItemStore& store, const std::filesystem::path& path,
                                       std::stop_token stop = {});

// The record lines an import leaves: the repeats it skipped and the lines it could not read.
void RecordImport(const ImportedList& imported, ActivityLog& log);

}  // namespace pelmora

#include "listio/list_file.h"

#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>

#include "text/encoding.h"
#include "text/text_cuts.h"

namespace pelmora {
namespace {

constexpr std::string_view kSeparator = "||";
constexpr std::string_view kFullWidthSpace = "\u3000";

bool IsLineEnd(char c) { return c == '\n' || c == '\0' || c == '\x1a'; }

std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (std::size_t at; (at = line.find(kSeparator, start)) != std::string_view::npos;
       start = at + kSeparator.size()) {
    fields.push_back(line.substr(start, at - start));
  }
  if (start < line.size()) fields.push_back(line.substr(start));
  return fields;
}

}  // namespace

std::string ListFileText(const std::vector<ItemEntry>& rows) {
  std::string text;
  for (const ItemEntry& row : rows) {
    text += row.title;
    text += kSeparator;
    text += row.item_id;
    text += kSeparator;
    text += row.price;
    text += kSeparator;
    text += row.page_address;
    text += "\r\n";
  }
  // The whole text is trimmed; as it ends with CR LF, only spaces before the first title go.
  std::string_view trimmed = text;
  while (true) {
    if (trimmed.starts_with(' ')) {
      trimmed.remove_prefix(1);
    } else if (trimmed.starts_with(kFullWidthSpace)) {
      trimmed.remove_prefix(kFullWidthSpace.size());
    } else {
      return std::string(trimmed);
    }
  }
}

ListFileContent ReadListFile(const Bytes& content) {
  // Decoded first, so that a "|" can never be the second byte of a double-byte character.
  const std::string text = GbkToUtf8(content);
  ListFileContent read;
  std::vector<ItemEntry>& rows = read.rows;
  int line_number = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    ++line_number;
    std::size_t end = start;
    while (end < text.size() && !IsLineEnd(text[end])) ++end;
    std::string_view line(text.data() + start, end - start);
    if (end < text.size() && text[end] == '\n' && line.ends_with('\r')) {
      line.remove_suffix(1);
    }
    if (const auto fields = SplitFields(line); fields.size() == 4) {
      rows.push_back({std::string(fields[0]), std::string(fields[2]), std::string(fields[3]),
                      std::string(fields[1])});
    } else if (!line.empty() && read.stray_line_number == 0) {
      read.stray_line_number = line_number;
      read.stray_line = std::string(line);
    }
    start = end + 1;
  }
  return read;
}

std::vector<ItemEntry> ParseListFile(const Bytes& content) {
  return std::move(ReadListFile(content).rows);
}

WriteResult ExportList(const ItemStore& store, const std::filesystem::path& path) {
  // Never rewritten in place: a full disk or a crash mid-write would lose the user's list.
  return WriteFileAtomically(path, Utf8ToGbk(ListFileText(store.Rows())));
}

std::optional<ImportedList> ImportList(ItemStore& store, const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) return std::nullopt;
  ListFileContent read = ReadListFile(content.str());
  store.Clear();
  ImportedList imported;
  imported.rows = store.AppendRowsIfNew(read.rows);
  imported.repeats = static_cast<int>(read.rows.size()) - imported.rows;
  imported.stray_line_number = read.stray_line_number;
  imported.stray_line = std::move(read.stray_line);
  return imported;
}

}  // namespace pelmora

#include "listio/list_file.h"

#include <fstream>
#include <system_error>
#include <utility>

#include "listio/messages.h"
#include "text/encoding.h"
#include "text/text_cuts.h"

namespace pelmora {
namespace {

constexpr std::string_view kSeparator = "||";
constexpr std::string_view kFullWidthSpace = "\u3000";
constexpr std::string_view kFullWidthBar = "｜";
// Far beyond any real row. A longer line is kept as its bytes and never decoded, so a hostile
// line of a gigabyte costs its own size once more, not three times that.
constexpr std::size_t kLongestRowBytes = std::size_t{16} << 20;
constexpr std::size_t kReadPiece = std::size_t{1} << 20;
constexpr int kLinesBetweenStopChecks = 4096;

// None of these is ever the second byte of a GBK character, so lines are cut before decoding.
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

// The row a line holds, when it holds one. Decoded before it is split, so that a "|" can never
// be the second byte of a double-byte character.
std::optional<ItemEntry> RowOf(std::string_view line) {
  if (line.size() > kLongestRowBytes) return std::nullopt;
  const std::string text = GbkToUtf8(line);
  const std::vector<std::string_view> fields = SplitFields(text);
  if (fields.size() != 4) return std::nullopt;
  return ItemEntry{std::string(fields[0]), std::string(fields[2]), std::string(fields[3]),
                   std::string(fields[1])};
}

std::optional<Bytes> ReadWhole(const std::filesystem::path& path, const std::stop_token& stop) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  Bytes content;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (!error) content.reserve(static_cast<std::size_t>(size));
  std::string piece(kReadPiece, '\0');
  while (in && !stop.stop_requested()) {
    in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
    content.append(piece.data(), static_cast<std::size_t>(in.gcount()));
  }
  if (in.bad() || stop.stop_requested()) return std::nullopt;
  return content;
}

}  // namespace

std::string ListFieldText(std::string_view text) {
  std::string safe;
  safe.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      safe += ' ';
    } else if (c == '|') {
      safe += kFullWidthBar;
    } else {
      safe += c;
    }
  }
  return safe;
}

ItemEntry ListSafeEntry(ItemEntry entry) {
  return {ListFieldText(entry.title), ListFieldText(entry.price), ListFieldText(entry.page_address),
          ListFieldText(entry.item_id)};
}

std::string ListFileText(const std::vector<ItemEntry>& rows) {
  std::string text;
  for (const ItemEntry& row : rows) {
    text += ListFieldText(row.title);
    text += kSeparator;
    text += ListFieldText(row.item_id);
    text += kSeparator;
    text += ListFieldText(row.price);
    text += kSeparator;
    text += ListFieldText(row.page_address);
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

ListFileContent ReadListFile(const Bytes& content, std::stop_token stop) {
  ListFileContent read;
  const std::string_view bytes = content;
  int line_number = 0;
  std::size_t start = 0;
  while (start < bytes.size()) {
    if (++line_number % kLinesBetweenStopChecks == 0 && stop.stop_requested()) break;
    std::size_t end = start;
    while (end < bytes.size() && !IsLineEnd(bytes[end])) ++end;
    std::string_view line = bytes.substr(start, end - start);
    if (end < bytes.size() && bytes[end] == '\n' && line.ends_with('\r')) line.remove_suffix(1);
    if (std::optional<ItemEntry> row = RowOf(line)) {
      read.rows.push_back(std::move(*row));
    } else if (!line.empty()) {
      read.unreadable_lines.push_back({line_number, Bytes(line)});
    }
    start = end + 1;
  }
  return read;
}

std::vector<ItemEntry> ParseListFile(const Bytes& content) {
  return std::move(ReadListFile(content).rows);
}

WriteResult ExportList(const ItemStore& store, const std::filesystem::path& path,
                       const std::vector<UnreadableLine>& kept_lines) {
  Bytes bytes = Utf8ToGbk(ListFileText(store.Rows()));
  for (const UnreadableLine& line : kept_lines) bytes.append(line.bytes).append("\r\n");
  // Never rewritten in place: a full disk or a crash mid-write would lose the user's list.
  return WriteFileAtomically(path, bytes);
}

std::optional<ImportedList> ImportList(ItemStore& store, const std::filesystem::path& path,
                                       std::stop_token stop) {
  std::optional<Bytes> content = ReadWhole(path, stop);
  if (!content) return std::nullopt;
  ListFileContent read = ReadListFile(*content, stop);
  content.reset();
  if (stop.stop_requested()) return std::nullopt;
  store.Clear();
  ImportedList imported;
  imported.rows = store.AppendRowsIfNew(read.rows);
  imported.repeats = static_cast<int>(read.rows.size()) - imported.rows;
  imported.unreadable_lines = std::move(read.unreadable_lines);
  return imported;
}

void RecordImport(const ImportedList& imported, ActivityLog& log) {
  if (imported.repeats > 0) log.AppendRecord(listio_text::RepeatsSkippedLine(imported.repeats));
  if (imported.unreadable_lines.empty()) return;
  std::vector<int> numbers;
  for (const UnreadableLine& line : imported.unreadable_lines) numbers.push_back(line.number);
  log.AppendRecord(listio_text::UnreadableLinesLine(numbers));
}

}  // namespace pelmora

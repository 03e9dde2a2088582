#include "model/ini_file.h"

#include <cerrno>
#include <cstdint>

#include "base/file_reader.h"
#include "text/encoding.h"
#include "text/text_cuts.h"

namespace pelmora {
namespace {

// Lines are kept as the file's own bytes and converted only where a name or value is read or a
// line is written, so lines a write does not touch come back byte for byte, even bytes that
// are no valid text in the file's encoding.
enum class Encoding { kGbk, kUtf8, kUtf16Le };

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";

struct Line {
  std::string body;
  std::string end;  // "\r\n", "\n", "\r" (in the file's encoding) or "" for a last line
};

struct Content {
  Encoding encoding = Encoding::kGbk;
  std::string mark;  // the byte-order mark the file starts with, kept for writing
  std::vector<Line> lines;
};

std::string Encode(Encoding encoding, std::string_view utf8) {
  switch (encoding) {
    case Encoding::kGbk:
      return Utf8ToGbk(utf8);
    case Encoding::kUtf8:
      return std::string(utf8);
    case Encoding::kUtf16Le:
      return Utf8ToUtf16Le(utf8);
  }
  return {};
}

Content SplitContent(std::string_view bytes) {
  Content content;
  if (bytes.starts_with(kUtf8Mark)) {
    content.encoding = Encoding::kUtf8;
    content.mark = kUtf8Mark;
  } else if (bytes.starts_with(kUtf16LeMark)) {
    content.encoding = Encoding::kUtf16Le;
    content.mark = kUtf16LeMark;
  }
  bytes.remove_prefix(content.mark.size());
  const std::size_t unit = content.encoding == Encoding::kUtf16Le ? 2 : 1;
  auto is = [&](std::size_t at, char c) {
    return at + unit <= bytes.size() && bytes[at] == c && (unit == 1 || bytes[at + 1] == '\0');
  };
  std::size_t start = 0;
  std::size_t at = 0;
  while (at + unit <= bytes.size()) {
    if (!is(at, '\r') && !is(at, '\n')) {
      at += unit;
      continue;
    }
    const std::size_t end_length = is(at, '\r') && is(at + unit, '\n') ? 2 * unit : unit;
    content.lines.push_back(
        {std::string(bytes.substr(start, at - start)), std::string(bytes.substr(at, end_length))});
    at += end_length;
    start = at;
  }
  if (start < bytes.size()) content.lines.push_back({std::string(bytes.substr(start)), ""});
  return content;
}

// The line as text whose structural characters ("[", "]", "=", spaces) stand as single bytes:
// GBK and UTF-8 as they are, UTF-16 converted.
std::string StructuredForm(Encoding encoding, const std::string& body) {
  return encoding == Encoding::kUtf16Le ? Utf16LeToUtf8(body) : body;
}

std::string ToUtf8(Encoding encoding, std::string_view piece) {
  switch (encoding) {
    case Encoding::kGbk:
      return GbkToUtf8(piece);
    case Encoding::kUtf8:
      return SanitizeUtf8(piece);
    case Encoding::kUtf16Le:
      return std::string(piece);  // converted with its line already
  }
  return {};
}

// A value as the ANSI profile functions hand it over. A file with a byte-order mark is read as
// Unicode and the value converted to code page 936, so each byte that is no text in the file's
// encoding, and each character GBK cannot hold, comes back as "?". (Names are only compared, in
// Unicode, and keep ToUtf8's form.) A UTF-16 value is UTF-8 already, converted with its line.
std::string ValueText(Encoding encoding, std::string_view value) {
  return encoding == Encoding::kGbk ? GbkToUtf8(value) : KeepGbkCharacters(value);
}

// In GBK a "]" can be the second byte of a double-byte character; it closes a section only
// when it stands alone.
std::size_t FindClosingBracket(Encoding encoding, std::string_view form) {
  if (encoding != Encoding::kGbk) return form.find(']');
  for (std::size_t at = 0; at < form.size(); ++at) {
    const auto byte = static_cast<unsigned char>(form[at]);
    if (form[at] == ']') return at;
    if (byte >= 0x81 && byte <= 0xFE && at + 1 < form.size()) {
      const auto trail = static_cast<unsigned char>(form[at + 1]);
      if (trail >= 0x40 && trail <= 0xFE && trail != 0x7F) ++at;
    }
  }
  return std::string_view::npos;
}

std::string_view TrimSpacesAndTabs(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string_view CutAtNul(std::string_view text) { return text.substr(0, text.find('\0')); }

struct ParsedLine {
  enum class Kind { kOther, kSection, kKey } kind = Kind::kOther;
  std::string name;   // UTF-8, lower-case ASCII letters
  std::string value;  // UTF-8, for a key: trimmed, cut at a NUL, one pair of quotes removed
};

ParsedLine Parse(Encoding encoding, const Line& line) {
  const std::string form = StructuredForm(encoding, line.body);
  const std::string_view text = TrimSpacesAndTabs(form);
  ParsedLine parsed;
  if (text.starts_with('[')) {
    const std::size_t close = FindClosingBracket(encoding, text);
    if (close == std::string_view::npos) return parsed;
    parsed.kind = ParsedLine::Kind::kSection;
    parsed.name =
        ToLowerAscii(ToUtf8(encoding, CutAtNul(TrimSpacesAndTabs(text.substr(1, close - 1)))));
    return parsed;
  }
  const std::size_t equals = text.find('=');
  if (equals == std::string_view::npos) return parsed;
  parsed.kind = ParsedLine::Kind::kKey;
  parsed.name = ToLowerAscii(ToUtf8(encoding, CutAtNul(TrimSpacesAndTabs(text.substr(0, equals)))));
  std::string_view value = TrimSpacesAndTabs(CutAtNul(text.substr(equals + 1)));
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  parsed.value = ValueText(encoding, value);
  return parsed;
}

bool IsSection(const ParsedLine& line, const std::string& lower_name) {
  return line.kind == ParsedLine::Kind::kSection && line.name == lower_name;
}

std::optional<std::string> Find(const Content& content, std::string_view section,
                                std::string_view key) {
  const std::string lower_section = ToLowerAscii(TrimSpacesAndTabs(section));
  const std::string lower_key = ToLowerAscii(TrimSpacesAndTabs(key));
  bool in_section = false;
  for (const Line& line : content.lines) {
    const ParsedLine parsed = Parse(content.encoding, line);
    if (parsed.kind == ParsedLine::Kind::kSection) {
      if (in_section) return std::nullopt;  // a later section of the same name does not count
      in_section = parsed.name == lower_section;
    } else if (in_section && parsed.kind == ParsedLine::Kind::kKey && parsed.name == lower_key) {
      return parsed.value;
    }
  }
  return std::nullopt;
}

void Apply(Content& content, const IniEntry& entry) {
  const std::string section(TrimSpacesAndTabs(entry.section));
  const std::string key(TrimSpacesAndTabs(entry.key));
  const std::string lower_section = ToLowerAscii(section);
  const std::string lower_key = ToLowerAscii(key);
  const std::string new_line = Encode(content.encoding, key + "=" + entry.value);
  const std::string line_end = Encode(content.encoding, "\r\n");

  bool in_section = false;
  std::optional<std::size_t> insert_at;  // after the section's last key line
  for (std::size_t i = 0; i < content.lines.size(); ++i) {
    const ParsedLine parsed = Parse(content.encoding, content.lines[i]);
    if (parsed.kind == ParsedLine::Kind::kSection) {
      if (in_section) break;
      in_section = IsSection(parsed, lower_section);
      if (in_section) insert_at = i + 1;
    } else if (in_section && parsed.kind == ParsedLine::Kind::kKey) {
      if (parsed.name == lower_key) {
        content.lines[i].body = new_line;
        return;
      }
      insert_at = i + 1;
    }
  }
  // A last line without its line end must not run into the line added after it.
  if (!content.lines.empty() && content.lines.back().end.empty()) {
    Line& last = content.lines.back();
    if (content.encoding == Encoding::kUtf16Le && last.body.size() % 2 != 0) last.body += '\0';
    last.end = line_end;
  }
  if (insert_at) {
    content.lines.insert(content.lines.begin() + static_cast<std::ptrdiff_t>(*insert_at),
                         {new_line, line_end});
  } else {
    content.lines.push_back({Encode(content.encoding, "[" + section + "]"), line_end});
    content.lines.push_back({new_line, line_end});
  }
}

}  // namespace

IniFile::IniFile(std::filesystem::path path) : path_(std::move(path)) {}

std::optional<std::string> IniFile::Read(std::string_view section, std::string_view key) const {
  const ReadResult file = ReadWholeFile(path_);
  if (!file) return std::nullopt;
  return Find(SplitContent(file.bytes), section, key);
}

std::string IniFile::Read(std::string_view section, std::string_view key,
                          std::string_view fallback) const {
  return Read(section, key).value_or(std::string(fallback));
}

WriteResult IniFile::Write(std::string_view section, std::string_view key,
                           std::string_view value) const {
  return Write({IniEntry{std::string(section), std::string(key), std::string(value)}});
}

WriteResult IniFile::Write(const std::vector<IniEntry>& entries) const {
  const ReadResult file = ReadWholeFile(path_);
  // A file that is there but cannot be read is not replaced by the new keys alone.
  if (!file && file.error_number != ENOENT) return {false, file.reason, file.error_number};
  Content content = SplitContent(file.bytes);
  for (const IniEntry& entry : entries) Apply(content, entry);
  std::string bytes = content.mark;
  for (const Line& line : content.lines) bytes += line.body + line.end;
  return WriteFileAtomically(path_, bytes);
}

}  // namespace pelmora

#include "app/model/ini_file.h"

#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "net/encoding.h"
#include "net/text.h"

namespace pelmora {
namespace {

// One physical line, kept with its own line end so that untouched lines are written back as
// they were.
struct Line {
  std::string text;
  std::string end;
};

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream content;
  content << in.rdbuf();
  return GbkToUtf8(content.str());
}

std::vector<Line> SplitLines(std::string_view text) {
  std::vector<Line> lines;
  while (!text.empty()) {
    const std::size_t feed = text.find('\n');
    std::string_view body = text.substr(0, feed);
    std::string end = feed == std::string_view::npos ? "" : "\n";
    if (!body.empty() && body.back() == '\r') {
      body.remove_suffix(1);
      end.insert(0, "\r");
    }
    lines.push_back({std::string(body), end});
    text.remove_prefix(feed == std::string_view::npos ? text.size() : feed + 1);
  }
  return lines;
}

// The profile functions also drop tabs around names and values.
std::string TrimLine(std::string_view text) {
  std::string trimmed = Trim(text);
  while (!trimmed.empty() && (trimmed.front() == '\t' || trimmed.back() == '\t')) {
    const std::size_t from = trimmed.front() == '\t' ? 1 : 0;
    const std::size_t to = trimmed.back() == '\t' ? trimmed.size() - 1 : trimmed.size();
    trimmed = Trim(std::string_view(trimmed).substr(from, to > from ? to - from : 0));
  }
  return trimmed;
}

// The section a "[name]" line opens, or nothing for other lines.
std::optional<std::string> SectionName(const Line& line) {
  const std::string text = TrimLine(line.text);
  if (text.size() < 2 || text.front() != '[') return std::nullopt;
  const std::size_t close = text.find(']');
  if (close == std::string::npos) return std::nullopt;
  return TrimLine(text.substr(1, close - 1));
}

struct KeyValue {
  std::string key;
  std::string value;
};

std::optional<KeyValue> SplitKeyValue(const Line& line) {
  const std::size_t equals = line.text.find('=');
  if (equals == std::string::npos) return std::nullopt;
  return KeyValue{TrimLine(line.text.substr(0, equals)), TrimLine(line.text.substr(equals + 1))};
}

bool SameName(std::string_view a, std::string_view b) { return ToLowerAscii(a) == ToLowerAscii(b); }

}  // namespace

IniFile::IniFile(std::filesystem::path path) : path_(std::move(path)) {}

std::optional<std::string> IniFile::Read(std::string_view section, std::string_view key) const {
  const std::optional<std::string> content = ReadWholeFile(path_);
  if (!content) return std::nullopt;
  bool in_section = false;
  for (const Line& line : SplitLines(*content)) {
    if (const auto name = SectionName(line)) {
      in_section = SameName(*name, section);
    } else if (in_section) {
      if (const auto pair = SplitKeyValue(line); pair && SameName(pair->key, key)) {
        return pair->value;
      }
    }
  }
  return std::nullopt;
}

std::string IniFile::Read(std::string_view section, std::string_view key,
                          std::string_view fallback) const {
  return Read(section, key).value_or(std::string(fallback));
}

bool IniFile::Write(std::string_view section, std::string_view key, std::string_view value) const {
  std::vector<Line> lines = SplitLines(ReadWholeFile(path_).value_or(""));
  const std::string new_line = std::string(key) + "=" + std::string(value);

  bool in_section = false;
  std::optional<std::size_t> insert_at;  // after the section's last key line
  bool written = false;
  for (std::size_t i = 0; i < lines.size() && !written; ++i) {
    if (const auto name = SectionName(lines[i])) {
      if (in_section) break;
      in_section = SameName(*name, section);
      if (in_section) insert_at = i + 1;
    } else if (in_section) {
      if (const auto pair = SplitKeyValue(lines[i])) {
        if (SameName(pair->key, key)) {
          lines[i].text = new_line;
          written = true;
        }
        insert_at = i + 1;
      }
    }
  }
  if (!written) {
    // A last line without its line feed (even one ending in a lone CR) must not run into the
    // line added after it.
    if (!lines.empty() && !lines.back().end.ends_with('\n')) lines.back().end = "\r\n";
    if (insert_at) {
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(*insert_at), {new_line, "\r\n"});
    } else {
      lines.push_back({"[" + std::string(section) + "]", "\r\n"});
      lines.push_back({new_line, "\r\n"});
    }
  }

  std::string text;
  for (const Line& line : lines) text += line.text + line.end;

  // Written beside the file and renamed over it, so a failed write never leaves half a file.
  std::filesystem::path temporary = path_;
  temporary += ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << Utf8ToGbk(text);
    if (!out.flush()) return false;
  }
  std::error_code error;
  std::filesystem::rename(temporary, path_, error);
  if (!error) return true;
  std::filesystem::remove(temporary, error);
  return false;
}

}  // namespace pelmora

#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pelmora::testing {

using CsvRecord = std::vector<std::string>;

// A plain RFC 4180 reader, as a spreadsheet reads a file: records end with CR LF outside
// quotes, quoted fields may hold commas, line breaks and doubled quotes. What a strict reader
// would reject (text after a closing quote, a quote inside a bare field, a lone LF outside
// quotes, an unterminated quote) is read on and told to `fault` with its offset, when given.
inline std::vector<CsvRecord> ReadCsvRecords(
    std::string_view text,
    const std::function<void(std::string_view what, std::size_t at)>& fault = {}) {
  const auto report = [&](std::string_view what, std::size_t at) {
    if (fault) fault(what, at);
  };
  std::vector<CsvRecord> records;
  CsvRecord record(1);
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c != '"') {
        record.back() += c;
      } else if (i + 1 < text.size() && text[i + 1] == '"') {
        record.back() += '"';
        ++i;
      } else {
        quoted = false;
        if (i + 1 < text.size() && text[i + 1] != ',' && text[i + 1] != '\r') {
          report("text after a closing quote", i);
        }
      }
    } else if (c == '"') {
      if (!record.back().empty()) report("quote inside a bare field", i);
      quoted = true;
    } else if (c == ',') {
      record.emplace_back();
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      records.push_back(std::move(record));
      record = CsvRecord(1);
      ++i;
    } else {
      if (c == '\n') report("lone LF outside quotes", i);
      record.back() += c;
    }
  }
  if (quoted) report("unterminated quoted field", text.size());
  if (record.size() > 1 || !record.back().empty()) records.push_back(std::move(record));
  return records;
}

}  // namespace pelmora::testing

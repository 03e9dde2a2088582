#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace pelmora::testing {

using CsvRecord = std::vector<std::string>;

// A plain RFC 4180 reader, as a spreadsheet reads a file: records end with CR LF outside
// quotes, quoted fields may hold commas, line breaks and doubled quotes.
inline std::vector<CsvRecord> CsvRecords(std::string_view text) {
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
        EXPECT_TRUE(i + 1 == text.size() || text[i + 1] == ',' || text[i + 1] == '\r')
            << "text after a closing quote at " << i;
      }
    } else if (c == '"') {
      EXPECT_TRUE(record.back().empty()) << "quote inside a bare field at " << i;
      quoted = true;
    } else if (c == ',') {
      record.emplace_back();
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      records.push_back(std::move(record));
      record = CsvRecord(1);
      ++i;
    } else {
      EXPECT_NE(c, '\n') << "lone LF outside quotes at " << i;
      record.back() += c;
    }
  }
  EXPECT_FALSE(quoted) << "unterminated quoted field";
  if (record.size() > 1 || !record.back().empty()) records.push_back(std::move(record));
  return records;
}

// The fields of text that must be exactly one record.
inline CsvRecord CsvFields(std::string_view text) {
  std::vector<CsvRecord> records = CsvRecords(text);
  EXPECT_EQ(records.size(), 1U) << text;
  return records.empty() ? CsvRecord{} : records.front();
}

}  // namespace pelmora::testing

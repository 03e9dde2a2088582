#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/csv_reader.h"

namespace pelmora::testing {

// The records of `text`, each departure from RFC 4180 a test failure.
inline std::vector<CsvRecord> CsvRecords(std::string_view text) {
  return ReadCsvRecords(
      text, [](std::string_view what, std::size_t at) { ADD_FAILURE() << what << " at " << at; });
}

// The fields of text that must be exactly one record.
inline CsvRecord CsvFields(std::string_view text) {
  std::vector<CsvRecord> records = CsvRecords(text);
  EXPECT_EQ(records.size(), 1U) << text;
  return records.empty() ? CsvRecord{} : records.front();
}

}  // namespace pelmora::testing

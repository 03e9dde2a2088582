#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "model/item_entry.h"

namespace pelmora::soak {

// The verdicts of one job's checks, one line each ("ok   what" or "FAIL what: detail").
class CheckReport {
 public:
  void Check(bool held, const std::string& what, const std::string& detail = {});
  bool failed() const { return failed_; }
  const std::vector<std::string>& lines() const { return lines_; }
  // What the first failed check says, without its mark; empty when every check held.
  std::string FirstFailure() const;

 private:
  std::vector<std::string> lines_;
  bool failed_ = false;
};

// What a finished job left behind, wherever it ran.
struct FinishedJob {
  std::set<std::string> list_ids;  // the items of the job's list
  std::string totals_text;  // the three totals lines, "下载总数： N" and the two after it
  std::filesystem::path package;                       // the package file; empty: not checked
  std::optional<std::set<std::string>> remaining_ids;  // what is left in the list
  bool unwritten = false;                              // the job was to write nothing
};

std::set<std::string> ItemIds(const std::vector<ItemEntry>& rows);

// What a finished job must hold: successes + failures = total; one package row of 46 or 48
// fields per success, no item twice, every picture named there and a picture; every item either
// in the package or left in the list, never both. A job that copied nothing, or one that was to
// write nothing, left no package. Returns the items in the package.
std::set<std::string> CheckFinishedJob(CheckReport& report, const FinishedJob& job);

}  // namespace pelmora::soak

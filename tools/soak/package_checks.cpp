#include "soak/package_checks.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <string_view>

#include "base/path_rules.h"
#include "base/utf8_path.h"
#include "sandbox/pictures.h"
#include "support/csv_reader.h"
#include "text/encoding.h"
#include "text/pcre2_pattern.h"

namespace pelmora::soak {
namespace {

namespace fs = std::filesystem;
using Record = testing::CsvRecord;

Pcre2Pattern Pattern(std::string_view pattern) {
  return Pcre2Pattern(pattern, PatternOptions{.ignore_case = false});
}

std::optional<std::string> ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The signatures of the pictures a listing takes: JPEG, PNG, GIF, BMP and WebP; not the
// sandbox's placeholder for a missing picture, which a package must never name.
bool IsPicture(const fs::path& path) {
  const std::optional<std::string> bytes = ReadWhole(path);
  if (!bytes || *bytes == PlaceholderGif()) return false;
  static constexpr std::string_view kSignatures[] = {"\xFF\xD8\xFF", "\x89PNG\r\n\x1A\n", "GIF87a",
                                                     "GIF89a", "BM"};
  const bool webp =
      bytes->size() >= 12 && bytes->starts_with("RIFF") && bytes->substr(8, 4) == "WEBP";
  return webp ||
         std::any_of(std::begin(kSignatures), std::end(kSignatures),
                     [&](std::string_view signature) { return bytes->starts_with(signature); });
}

// The totals lines of generate: "下载总数： N" and the two after it.
std::map<std::string, long> ReadTotals(const std::string& text) {
  std::map<std::string, long> totals;
  static Pcre2Pattern line = Pattern("(下载总数|成功下载|下载失败)： (\\d+)");
  for (const RegexMatch& match : line.FindAll(text)) totals[match[1]] = std::stol(match[2]);
  return totals;
}

// Every picture a package row names: main and property pictures by digest in the picture field,
// description pictures as file:// addresses, mobile pictures inside <img> elements.
std::vector<fs::path> NamedPictures(const Record& row, std::size_t picture_field,
                                    const fs::path& picture_folder) {
  std::vector<fs::path> pictures;
  static Pcre2Pattern digest = Pattern("([0-9a-f]{32}):\\d+:\\d+:[^|]*\\|;");
  for (const RegexMatch& match : digest.FindAll(row[picture_field])) {
    pictures.push_back(picture_folder / (match[1] + ".tbi"));
  }
  // Group 1 is never empty when it takes part, so an empty one means the <img> form matched,
  // which holds the local path as it is.
  static Pcre2Pattern address = Pattern("(file://[^\"]+)\"|<img>((?!http://)[^<]+)</img>");
  static const std::size_t reference_prefix = LocalReference("").size();
  for (const std::string& text : row) {
    for (const RegexMatch& match : address.FindAll(text)) {
      pictures.push_back(Utf8Path(match[1].empty() ? match[2] : match[1].substr(reference_prefix)));
    }
  }
  return pictures;
}

void CheckPackage(CheckReport& report, const fs::path& package, long succeeded,
                  std::set<std::string>& package_ids) {
  const std::optional<std::string> bytes = ReadWhole(package);
  report.Check(bytes.has_value(), "the package exists", PathUtf8(package));
  if (!bytes) return;
  std::string first_fault;
  const std::vector<Record> records =
      testing::ReadCsvRecords(GbkToUtf8(*bytes), [&](std::string_view what, std::size_t at) {
        if (first_fault.empty()) first_fault = std::string(what) + " at " + std::to_string(at);
      });
  report.Check(first_fault.empty(), "the package reads as CSV", first_fault);
  report.Check(records.size() >= 3, "the package has its three header lines");
  if (records.size() < 3) return;
  const Record& names = records[1];
  const auto column = [&](std::string_view name) {
    return static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin());
  };
  const std::size_t id_field = column("num_id");
  const std::size_t picture_field = column("picture");
  report.Check(id_field < names.size() && picture_field < names.size(),
               "the field names hold num_id and picture");
  if (id_field >= names.size() || picture_field >= names.size()) return;
  const std::size_t rows = records.size() - 3;
  report.Check(static_cast<long>(rows) == succeeded, "one row per success",
               std::to_string(rows) + " rows, " + std::to_string(succeeded) + " successes");

  std::size_t bad_width = 0, repeated = 0, pictures = 0;
  std::vector<std::string> not_pictures;
  const fs::path picture_folder = package.parent_path() / package.stem();
  for (std::size_t i = 3; i < records.size(); ++i) {
    const Record& row = records[i];
    if ((row.size() != 46 && row.size() != 48) || row.size() != names.size()) {
      ++bad_width;
      continue;
    }
    if (!package_ids.insert(row[id_field]).second) ++repeated;
    for (const fs::path& picture : NamedPictures(row, picture_field, picture_folder)) {
      ++pictures;
      if (!IsPicture(picture)) not_pictures.push_back(PathUtf8(picture));
    }
  }
  report.Check(bad_width == 0, "every row has 46 or 48 fields",
               std::to_string(bad_width) + " rows do not");
  report.Check(repeated == 0, "every item is in the package once",
               std::to_string(repeated) + " repeated");
  report.Check(not_pictures.empty(), "every picture named exists and is a picture",
               std::to_string(pictures) + " named" +
                   (not_pictures.empty() ? "" : ", first bad: " + not_pictures.front()));
}

}  // namespace

void CheckReport::Check(bool held, const std::string& what, const std::string& detail) {
  lines_.push_back((held ? "ok   " : "FAIL ") + what + (detail.empty() ? "" : ": " + detail));
  failed_ = failed_ || !held;
}

std::string CheckReport::FirstFailure() const {
  for (const std::string& line : lines_) {
    if (line.starts_with("FAIL ")) return line.substr(5);
  }
  return {};
}

std::set<std::string> ItemIds(const std::vector<ItemEntry>& rows) {
  std::set<std::string> ids;
  for (const ItemEntry& row : rows) ids.insert(row.item_id);
  return ids;
}

std::set<std::string> CheckFinishedJob(CheckReport& report, const FinishedJob& job) {
  std::map<std::string, long> totals = ReadTotals(job.totals_text);
  const long total = totals["下载总数"], succeeded = totals["成功下载"],
             failed = totals["下载失败"];
  report.Check(totals.size() == 3, "the three totals lines were printed");
  report.Check(
      succeeded + failed == total, "successes + failures = total",
      std::to_string(succeeded) + " + " + std::to_string(failed) + " vs " + std::to_string(total));

  std::set<std::string> package_ids;
  if (job.unwritten || succeeded == 0) {
    report.Check(job.package.empty() || !fs::exists(job.package), "no package was written");
  } else if (!job.package.empty()) {
    CheckPackage(report, job.package, succeeded, package_ids);
  }
  if (job.remaining_ids) {
    const std::set<std::string>& remaining_ids = *job.remaining_ids;
    std::set<std::string> both;
    std::set_intersection(package_ids.begin(), package_ids.end(), remaining_ids.begin(),
                          remaining_ids.end(), std::inserter(both, both.end()));
    std::set<std::string> all = package_ids;
    all.insert(remaining_ids.begin(), remaining_ids.end());
    report.Check(both.empty(), "no item both in the package and left in the list",
                 std::to_string(both.size()) + " are");
    report.Check(all == job.list_ids, "every item of the list is in the package or left in it",
                 std::to_string(all.size()) + " of " + std::to_string(job.list_ids.size()));
  }
  return package_ids;
}

}  // namespace pelmora::soak

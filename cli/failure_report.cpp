#include "cli/failure_report.h"

#include <array>
#include <utility>

#include "cli/messages.h"

namespace pelmora::cli {
namespace {

// Quoted when it holds a separator, a quote or a line break; quotes inside are doubled.
std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

std::string FailureListCsv(const std::vector<ItemFailure>& failures) {
  std::string csv = cli_text::kFailureListHeader;
  for (const ItemFailure& failure : failures) {
    csv += CsvField(failure.title) + "," + CsvField(failure.item_id) + "," +
           CsvField(FailureCauseText(failure)) + "\r\n";
  }
  return csv;
}

std::string FailureCountLines(const std::vector<ItemFailure>& failures) {
  constexpr std::array<std::pair<FailureKind, const char*>, 5> kKinds = {{
      {FailureKind::kErrorAnswer, cli_text::kFailedWithErrorAnswer},
      {FailureKind::kTransport, cli_text::kFailedInTransport},
      {FailureKind::kEmptyTitle, cli_text::kFailedWithoutTitle},
      {FailureKind::kPictureNotStored, cli_text::kFailedPictureNotStored},
      {FailureKind::kStopped, cli_text::kFailedByStop},
  }};
  std::string lines;
  for (const auto& [kind, text] : kKinds) {
    int count = 0;
    for (const ItemFailure& failure : failures) count += failure.kind == kind;
    if (count > 0) lines += cli_text::kFailedPrefix + std::to_string(count) + text;
  }
  return lines;
}

}  // namespace pelmora::cli

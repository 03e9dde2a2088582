#pragma once

#include <string>
#include <vector>

#include "package/item_failure.h"

namespace pelmora::cli {

// The failed items as CSV (RFC 4180, UTF-8, CR LF): a header row, then title, item number and
// cause per item, in row order.
std::string FailureListCsv(const std::vector<ItemFailure>& failures);

// One line per kind of cause that occurred, with its count, kinds in a fixed order.
std::string FailureCountLines(const std::vector<ItemFailure>& failures);

}  // namespace pelmora::cli

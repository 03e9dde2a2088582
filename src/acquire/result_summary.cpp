#include "acquire/result_summary.h"

#include <climits>

#include "net/text.h"

namespace pelmora {
namespace {

// The number a text begins with, after leading spaces: an optional sign, digits and a
// fraction; 0 when it begins with anything else.
double LeadingNumber(std::string_view text) {
  std::size_t at = text.find_first_not_of(' ');
  if (at == std::string_view::npos) return 0;
  double sign = 1;
  if (text[at] == '+' || text[at] == '-') {
    if (text[at] == '-') sign = -1;
    ++at;
  }
  double value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    value = value * 10 + (text[at] - '0');
  }
  if (at < text.size() && text[at] == '.') {
    double scale = 0.1;
    for (++at; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, scale /= 10) {
      value += (text[at] - '0') * scale;
    }
  }
  return sign * value;
}

}  // namespace

bool ResultSummary::HasPages() const { return LeadingNumber(page_count_text) != 0; }

int ResultSummary::PageCount() const {
  const double value = LeadingNumber(page_count_text);
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}

ResultSummary ReadResultSummary(std::string_view page_text) {
  ResultSummary summary;
  summary.matching_items =
      Trim(TextBetween(page_text, "共搜索到<span>", "</span>个符合条件的商品。"));
  std::string page_information = TextBetween(page_text, "<span class=\"page-info\">", "</span>");
  if (page_information.empty()) {
    page_information = TextBetween(page_text, "<b class=\"ui-page-s-len\">", "</b>");
  }
  summary.page_count_text = TextAfterLast(page_information, "/");
  return summary;
}

}  // namespace pelmora

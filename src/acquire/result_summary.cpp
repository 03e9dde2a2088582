#include "acquire/result_summary.h"

#include <climits>

#include "text/number_text.h"
#include "text/text_cuts.h"

namespace pelmora {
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

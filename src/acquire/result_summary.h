#pragma once

#include <string>
#include <string_view>

namespace pelmora {

// What the first result page of a shop or category says about the whole result.
struct ResultSummary {
  std::string matching_items;   // the number of matching items, trimmed; may be empty
  std::string page_count_text;  // the text after the last "/" of the page information

  // Whether the page count reads as a number other than 0.
  bool HasPages() const;
  // The page count's whole-number value, held within the range of int.
  int PageCount() const;
};

ResultSummary ReadResultSummary(std::string_view page_text);

}  // namespace pelmora

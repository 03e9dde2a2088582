#pragma once

#include <string>
#include <string_view>

namespace pelmora {

// The item number and title of one item page, as cut (not trimmed); either may be empty.
struct ItemPageFields {
  std::string item_id;
  std::string title;
};

// The item number is taken by the first of its four markers that gives a value that is not
// blank; the title by "<title>", or by "<title >" when the first form finds nothing at all.
ItemPageFields ReadItemPage(std::string_view page_text);

}  // namespace pelmora

#pragma once

#include <string>
#include <string_view>

#include "model/app_state.h"

namespace pelmora {

// The host of a typed address: the text after its first "http://" or "https://" (letter case
// ignored) up to the next "/"; "" when neither occurs or no "/" follows. Not trimmed.
std::string HostCut(std::string_view address);

// The typed address as it is fetched: trimmed, and a secure address read like a plain one, as the
// shop mode reads every shop ("http://" + host) and the marketplace answers both.
std::string PlainAddress(std::string_view typed);

// What a category address names. Kind 1: a shop category by "scid="; 2: by "catId=" or a
// "category-" path segment; 3: the address is used whole as the page address. Kind 0 and an
// empty id: nothing recognised.
struct CategoryAddress {
  int kind = 0;
  std::string id;

  friend bool operator==(const CategoryAddress&, const CategoryAddress&) = default;
};

// The tests run in a fixed order on the address as typed, each later success overwriting
// what the earlier ones set.
CategoryAddress ClassifyCategoryAddress(std::string_view address);

// The address of the result page a reader claimed, by the mode and fields it was claimed under;
// "" when the mode enumerates nothing (the user switched to another mode meanwhile).
std::string ResultPageAddress(const PageClaim& claim);

}  // namespace pelmora

#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/bytes.h"

namespace pelmora {

// Pages and answers that a careless reader would choke on. The hostile shop's result pages are
// numbered: 1 announces the others, 2 is 10 MB, 3 holds 100 000 item links, 4 makes a
// backtracking regular expression run for ever, 5 is binary noise with zero bytes.
inline constexpr std::size_t kHostilePageCount = 5;

Bytes HostileSearchPage(std::size_t page, std::string_view item_page_host);

// Item answers: broken XML, a CDATA section that never ends, binary noise, a 10 MB answer.
Bytes BrokenXmlAnswer();
Bytes UnclosedCdataAnswer();
Bytes NoiseBytes(std::size_t size, std::uint64_t seed);
Bytes HugeAnswer();

}  // namespace pelmora

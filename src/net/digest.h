#pragma once

#include <string>
#include <string_view>

namespace pelmora {

// MD5 of the GBK bytes of `text`, as 32 lower-case hex digits; with `middle`, digits 9 to 24.
std::string Md5Text(std::string_view text, bool middle = false);

// Two upper-case hex digits per byte, no separators.
std::string HexText(std::string_view bytes);

}  // namespace pelmora

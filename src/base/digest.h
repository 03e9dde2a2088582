#pragma once

#include <string>
#include <string_view>

namespace pelmora {

// MD5 of `bytes`, as 32 lower-case hex digits.
std::string Md5Hex(std::string_view bytes);

// Two upper-case hex digits per byte, no separators.
std::string HexText(std::string_view bytes);

}  // namespace pelmora

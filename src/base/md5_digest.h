#pragma once

#include <array>
#include <string_view>

namespace pelmora {

// The 16 bytes of the MD5 digest of `bytes`, from the platform's own library.
std::array<unsigned char, 16> Md5Digest(std::string_view bytes);

}  // namespace pelmora

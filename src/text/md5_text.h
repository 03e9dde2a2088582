#pragma once

#include <string>
#include <string_view>

namespace pelmora {

// Which digits of the digest a caller wants.
enum class Md5Digits {
  kAll,     // all 32
  kMiddle,  // digits 9 to 24, the short form
};

// MD5 of the GBK bytes of `text`, in lower-case hex digits: the services and the picture names
// hash what a GBK system holds, not our UTF-8.
std::string Md5Text(std::string_view text, Md5Digits digits = Md5Digits::kAll);

}  // namespace pelmora

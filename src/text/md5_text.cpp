#include "text/md5_text.h"

#include "base/digest.h"
#include "text/encoding.h"

namespace pelmora {

std::string Md5Text(std::string_view text, Md5Digits digits) {
  std::string hex = Md5Hex(Utf8ToGbk(text));
  return digits == Md5Digits::kMiddle ? hex.substr(8, 16) : hex;
}

}  // namespace pelmora

#include "net/digest.h"

#include <openssl/evp.h>

#include <array>

#include "net/encoding.h"

namespace pelmora {
namespace {

std::string Hex(const unsigned char* data, std::size_t size, const char* digits) {
  std::string result;
  result.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    result.push_back(digits[data[i] >> 4]);
    result.push_back(digits[data[i] & 0x0F]);
  }
  return result;
}

}  // namespace

std::string Md5Text(std::string_view text, bool middle) {
  const std::string gbk = Utf8ToGbk(text);
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int digest_size = 0;
  EVP_Digest(gbk.data(), gbk.size(), digest.data(), &digest_size, EVP_md5(), nullptr);
  const std::string hex = Hex(digest.data(), digest_size, "0123456789abcdef");
  return middle ? hex.substr(8, 16) : hex;
}

std::string HexText(std::string_view bytes) {
  return Hex(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
             "0123456789ABCDEF");
}

}  // namespace pelmora

#include "base/digest.h"

#include "base/md5_digest.h"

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

std::string Md5Hex(std::string_view bytes) {
  const std::array<unsigned char, 16> digest = Md5Digest(bytes);
  return Hex(digest.data(), digest.size(), "0123456789abcdef");
}

std::string HexText(std::string_view bytes) {
  return Hex(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
             "0123456789ABCDEF");
}

}  // namespace pelmora

#include "base/digest.h"

#include <openssl/evp.h>

#include <array>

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

// Looking the algorithm up in the provider and making a context cost more than hashing a short
// text, so the algorithm is fetched once and each thread keeps its context.
struct Md5Context {
  Md5Context() : context(EVP_MD_CTX_new()) {}
  ~Md5Context() { EVP_MD_CTX_free(context); }
  Md5Context(const Md5Context&) = delete;
  Md5Context& operator=(const Md5Context&) = delete;

  EVP_MD_CTX* context;
};

const EVP_MD* Md5() {
  static const EVP_MD* const md5 = [] {
    const EVP_MD* fetched = EVP_MD_fetch(nullptr, "MD5", nullptr);
    return fetched != nullptr ? fetched : EVP_md5();
  }();
  return md5;
}

}  // namespace

std::string Md5Hex(std::string_view bytes) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int digest_size = 0;
  thread_local Md5Context md5;
  if (md5.context == nullptr || EVP_DigestInit_ex2(md5.context, Md5(), nullptr) != 1 ||
      EVP_DigestUpdate(md5.context, bytes.data(), bytes.size()) != 1 ||
      EVP_DigestFinal_ex(md5.context, digest.data(), &digest_size) != 1) {
    EVP_Digest(bytes.data(), bytes.size(), digest.data(), &digest_size, EVP_md5(), nullptr);
  }
  return Hex(digest.data(), digest_size, "0123456789abcdef");
}

std::string HexText(std::string_view bytes) {
  return Hex(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
             "0123456789ABCDEF");
}

}  // namespace pelmora

#include <openssl/evp.h>

#include <algorithm>

#include "base/md5_digest.h"

namespace pelmora {
namespace {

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

std::array<unsigned char, 16> Md5Digest(std::string_view bytes) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int digest_size = 0;
  thread_local Md5Context md5;
  if (md5.context == nullptr || EVP_DigestInit_ex2(md5.context, Md5(), nullptr) != 1 ||
      EVP_DigestUpdate(md5.context, bytes.data(), bytes.size()) != 1 ||
      EVP_DigestFinal_ex(md5.context, digest.data(), &digest_size) != 1) {
    EVP_Digest(bytes.data(), bytes.size(), digest.data(), &digest_size, EVP_md5(), nullptr);
  }
  std::array<unsigned char, 16> result{};
  std::copy_n(digest.begin(), result.size(), result.begin());
  return result;
}

}  // namespace pelmora

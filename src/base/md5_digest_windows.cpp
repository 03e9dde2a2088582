#include <windows.h>
// After windows.h, which it needs.
#include <bcrypt.h>

#include "base/md5_digest.h"

namespace pelmora {
namespace {

// Opening the provider is the costly step; it is opened once and shared by every thread.
BCRYPT_ALG_HANDLE Md5Provider() {
  static const BCRYPT_ALG_HANDLE provider = []() -> BCRYPT_ALG_HANDLE {
    BCRYPT_ALG_HANDLE opened = nullptr;
    if (BCryptOpenAlgorithmProvider(&opened, BCRYPT_MD5_ALGORITHM, nullptr, 0) < 0) return nullptr;
    return opened;
  }();
  return provider;
}

}  // namespace

std::array<unsigned char, 16> Md5Digest(std::string_view bytes) {
  std::array<unsigned char, 16> digest{};
  BCRYPT_HASH_HANDLE hash = nullptr;
  if (Md5Provider() == nullptr ||
      BCryptCreateHash(Md5Provider(), &hash, nullptr, 0, nullptr, 0, 0) < 0) {
    return digest;
  }
  // BCryptHashData takes at most 4 GB a call.
  bool hashed = true;
  while (hashed && !bytes.empty()) {
    const ULONG chunk = static_cast<ULONG>(std::min<std::size_t>(bytes.size(), 1u << 30));
    hashed = BCryptHashData(hash, reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data())), chunk,
                            0) >= 0;
    bytes.remove_prefix(chunk);
  }
  if (hashed) BCryptFinishHash(hash, digest.data(), static_cast<ULONG>(digest.size()), 0);
  BCryptDestroyHash(hash);
  return digest;
}

}  // namespace pelmora

// libFuzzer target: any bytes as the provisioning answer. Every pair it yields has an
// 8-character key and a 32-character secret, and each encodes to an entry that reads back alone.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "itemdetail/credential_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view answer(reinterpret_cast<const char*>(data), size);
  for (const pelmora::CredentialPair& pair : pelmora::ParseCredentialList(answer)) {
    if (pair.app_key.size() != 8 || pair.app_secret.size() != 32) __builtin_trap();
    if (pelmora::ParseCredentialList(pelmora::EncodeCredentialEntry(pair)) !=
        pelmora::CredentialList{pair}) {
      __builtin_trap();
    }
  }
  return 0;
}

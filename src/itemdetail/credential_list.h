#pragma once

#include <chrono>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "net/http_requester.h"

namespace pelmora {

struct CredentialPair {
  std::string app_key;     // 8 characters; its last two select the route
  std::string app_secret;  // 32 characters
  friend bool operator==(const CredentialPair&, const CredentialPair&) = default;
};

// In the order of the provisioning answer; read-only once loaded.
using CredentialList = std::vector<CredentialPair>;

// The provisioning answer: comma-separated entries, each the hexadecimal text of
// app_key + "." + app_secret. Entries that do not decode to an 8-character key and a
// 32-character secret are skipped.
CredentialList ParseCredentialList(std::string_view answer);
std::string EncodeCredentialEntry(const CredentialPair& pair);

inline constexpr int kCredentialLoadAttempts = 3;
inline constexpr std::chrono::milliseconds kCredentialRetryPause{1000};

// Fetches the list at `address` (a file:// or an http(s):// address), asking again after
// `retry_pause` while nothing usable came back, kCredentialLoadAttempts times in all; empty when
// every try failed. A stop ends the request in flight or the pause at once.
CredentialList LoadCredentials(const HttpRequester& requester, const std::string& address,
                               std::stop_token stop = {},
                               std::chrono::milliseconds retry_pause = kCredentialRetryPause);

}  // namespace pelmora

#include "itemdetail/credential_list.h"

#include <condition_variable>
#include <mutex>
#include <optional>

#include "base/digest.h"
#include "base/stoppable_wait.h"

namespace pelmora {
namespace {

constexpr std::size_t kKeyLength = 8;
constexpr std::size_t kSecretLength = 32;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> DecodeHex(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  bytes.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = HexDigit(hex[i]);
    const int low = HexDigit(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes.push_back(static_cast<char>(high * 16 + low));
  }
  return bytes;
}

// A list kept in a file usually ends with a line break; white space around an entry is not
// part of it.
std::string_view TrimWhiteSpace(std::string_view text) {
  constexpr std::string_view kWhiteSpace = " \t\r\n";
  const std::size_t first = text.find_first_not_of(kWhiteSpace);
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(kWhiteSpace);
  return text.substr(first, last - first + 1);
}

std::optional<CredentialPair> DecodeEntry(std::string_view entry) {
  const std::optional<std::string> text = DecodeHex(entry);
  if (!text) return std::nullopt;
  const std::size_t dot = text->find('.');
  if (dot == std::string::npos) return std::nullopt;
  CredentialPair pair{text->substr(0, dot), text->substr(dot + 1)};
  if (pair.app_key.size() != kKeyLength || pair.app_secret.size() != kSecretLength) {
    return std::nullopt;
  }
  return pair;
}

// False when the stop came first.
bool PauseUnlessStopped(std::chrono::milliseconds pause, const std::stop_token& stop) {
  std::mutex mutex;
  std::condition_variable_any woken;
  std::unique_lock lock(mutex);
  SleepUnlessStopped(woken, lock, stop, pause);
  return !stop.stop_requested();
}

}  // namespace

CredentialList ParseCredentialList(std::string_view answer) {
  CredentialList list;
  std::size_t start = 0;
  while (start <= answer.size()) {
    std::size_t end = answer.find(',', start);
    if (end == std::string_view::npos) end = answer.size();
    const std::string_view entry = TrimWhiteSpace(answer.substr(start, end - start));
    if (!entry.empty()) {
      if (std::optional<CredentialPair> pair = DecodeEntry(entry)) list.push_back(*pair);
    }
    start = end + 1;
  }
  return list;
}

std::string EncodeCredentialEntry(const CredentialPair& pair) {
  return HexText(pair.app_key + "." + pair.app_secret);
}

CredentialList LoadCredentials(const HttpRequester& requester, const std::string& address,
                               std::stop_token stop, std::chrono::milliseconds retry_pause) {
  if (address.empty()) return {};
  CredentialList list;
  for (int attempt = 1; attempt <= kCredentialLoadAttempts; ++attempt) {
    // A faulted answer (an error page, an empty or cut-off one) parses to nothing as well.
    list = ParseCredentialList(requester.Request(address, stop));
    if (!list.empty() || attempt == kCredentialLoadAttempts) break;
    if (!PauseUnlessStopped(retry_pause, stop)) break;
  }
  return list;
}

}  // namespace pelmora

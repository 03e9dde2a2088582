#pragma once

#include <functional>
#include <stop_token>
#include <string>

#include "net/bytes.h"

namespace pelmora {

// Shown when no HTTP client can be created at all.
inline constexpr char kUnsupportedOperationMessage[] = "系统不支持本操作";

struct RequestOptions {
  std::string method = "GET";
  Bytes body;
  std::string cookies;
  std::string proxy;
  int timeout_seconds = 0;  // 0 -> the requester's default (per phase)
  std::string proxy_user;
  std::string proxy_password;
  std::string referrer;  // sent as the "Referrer" header when not empty
  std::string ca_file;   // PEM file of trusted authorities; empty -> the system's
};

// A synchronous request on the calling thread whose time-out applies to each phase (name
// resolution and connection, sending, receiving): a phase with no progress for that long ends
// the request. Accepts http://, https:// and file:// addresses. The result is the response body
// whatever the status; empty on any failure or a stop. Safe to use from several threads at once.
class HttpRequester {
 public:
  static constexpr int kDefaultTimeoutSeconds = 15;

  // `on_unsupported` hears kUnsupportedOperationMessage each time no client can be created.
  explicit HttpRequester(int default_timeout_seconds = kDefaultTimeoutSeconds,
                         std::function<void(const std::string&)> on_unsupported = {});

  Bytes Request(const std::string& address, std::stop_token stop = {}) const;
  // Cookies the response sets are appended to `cookies_out` ("; " between), on success only.
  Bytes Request(const std::string& address, const RequestOptions& options,
                std::stop_token stop = {}, std::string* cookies_out = nullptr) const;

 private:
  int default_timeout_seconds_;
  std::function<void(const std::string&)> on_unsupported_;
};

}  // namespace pelmora

#pragma once

#include <stop_token>
#include <string>

#include "base/bytes.h"
#include "net/fetch_result.h"

namespace pelmora {

struct RequestOptions {
  std::string method = "GET";
  Bytes body;
  // Sent as the "Cookie" header when not empty, and then alone: the process-wide cookie store
  // is neither read nor written for this request.
  std::string cookies;
  std::string proxy;
  int timeout_seconds = 0;  // 0 -> the requester's default
  std::string proxy_user;
  std::string proxy_password;
  std::string referrer;  // sent as the "Referrer" header when not empty
  std::string ca_file;   // PEM file of trusted authorities; empty -> the system's
};

// A synchronous request on the calling thread whose time-out bounds the whole request, from name
// resolution to the last byte of the answer. Accepts http://, https:// and file:// addresses;
// redirects are followed and cookies kept in the store the page fetcher keeps them in. Safe to use
// from several threads at once.
class HttpRequester {
 public:
  static constexpr int kDefaultTimeoutSeconds = 15;

  explicit HttpRequester(int default_timeout_seconds = kDefaultTimeoutSeconds);

  // The answer with its status and the cause of a failure. Cookies the answer sets are appended
  // to `cookies_out` ("; " between), on success only.
  FetchResult Get(const std::string& address, std::stop_token stop = {}) const;
  FetchResult Send(const std::string& address, const RequestOptions& options,
                   std::stop_token stop = {}, std::string* cookies_out = nullptr) const;

  // The body alone, whatever the status; empty on any failure or a stop.
  Bytes Request(const std::string& address, std::stop_token stop = {}) const;
  Bytes Request(const std::string& address, const RequestOptions& options,
                std::stop_token stop = {}, std::string* cookies_out = nullptr) const;

 private:
  int default_timeout_seconds_;
};

}  // namespace pelmora

#pragma once

#include <functional>
#include <stop_token>
#include <string>

#include "base/bytes.h"
#include "net/fetch_result.h"

namespace pelmora {

// What one Fetch sends. Texts are sent as given (GBK bytes where the caller means GBK).
struct FetchRequest {
  std::string address;
  std::string method = "GET";  // GET or POST in any case; anything else sends nothing
  Bytes body;
  // Sent as "Cookie: " when not empty. Given cookies stand alone unless `store_cookies` is set:
  // the process-wide cookie store is then neither read nor written for this request.
  std::string cookies;
  int timeout_seconds = 0;        // 0 -> the fetcher's default
  std::string extra_headers;      // header text, lines separated by "\r\n"
  bool store_cookies = false;     // keeps the cookie store on when `cookies` are given
  std::function<void()> on_wait;  // stands in for pump_messages while waiting (may be empty)
  std::string ca_file;            // PEM file of trusted authorities; empty -> the system's
};

// Where an address goes, split the way Fetch splits it: the host after the first "http://"
// (or after a leading "https://"), lower-cased; the port after ":" or the scheme's default; the
// path from the first "/" after the host, query included, "/" when there is none.
struct FetchTarget {
  bool secure = false;
  std::string host;
  int port = 80;
  std::string path = "/";
};
FetchTarget SplitAddress(const std::string& address);

// One HTTP(S) request per call with a hard time-out over the whole call; redirects are followed
// and cookies kept as a browser keeps them (see FetchRequest::cookies). Safe to use from several
// threads at once.
class PageFetcher {
 public:
  static constexpr int kDefaultTimeoutSeconds = 90;

  explicit PageFetcher(int default_timeout_seconds = kDefaultTimeoutSeconds);

  // The answer with its status and the cause of a failure.
  FetchResult Get(const std::string& address, std::stop_token stop = {}) const;
  FetchResult Send(const FetchRequest& request, std::stop_token stop = {}) const;

  // The body alone, whatever the status; empty after a time-out, a stop or any failure.
  Bytes Fetch(const std::string& address, std::stop_token stop = {}) const;  // GET
  Bytes Post(const std::string& address, const Bytes& body, std::stop_token stop = {}) const;
  Bytes Fetch(const FetchRequest& request, std::stop_token stop = {}) const;

 private:
  int default_timeout_seconds_;
};

}  // namespace pelmora

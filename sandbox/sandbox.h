#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "sandbox/catalogue.h"

namespace pelmora {

// Faults the sandbox injects on demand. Shares are fractions of requests (0 to 1); which
// requests fail is decided by the seed, the request target and how often that target was asked
// for before, so a run with the same seed and the same requests fails the same way.
struct SandboxFaults {
  int latency_ms = 0;                  // added to every answer
  double hang_share = 0;               // answered only after `hang_ms`
  double reset_share = 0;              // headers sent, then the connection closed without a body
  double truncate_share = 0;           // half of the body sent, then the connection closed
  double error_share = 0;              // HTTP 500 with an error page
  int hang_ms = 0;                     // 0: five seconds past the fetch time-out
  bool empty_answers = false;          // every answer an empty 200
  double picture_failure_share = 0;    // pictures answered by the 1 x 1 placeholder or a 404 page
  double picture_error_share = 0;      // pictures answered by HTTP 500 with an HTML page
  std::set<std::string> failing_keys;  // app keys whose item requests always get error_response
  // The first `first_failures` requests of each item (its detail requests, by item number, on any
  // route) and of each other page (host and target) on `first_failure_routes` (every route when
  // empty) fail, counted from SetFaults: cut off after the headers when `first_failure_status`
  // is 0, else answered with that status and an HTML page. The shares above then apply.
  int first_failures = 0;
  int first_failure_status = 0;
  std::set<std::string> first_failure_routes;
  // Answers on `drip_routes` (every route when empty) sent one byte at a time, `drip_ms` apart
  // (0: a second): never idle, and never done within any time-out.
  double drip_share = 0;
  int drip_ms = 0;
  std::set<std::string> drip_routes;
  // Result pages claim this many pages (0: the true count); those past the last list nothing.
  std::size_t claimed_pages = 0;
  // Every title on result and item pages and in item answers ends with kHostileTitleHtml.
  bool hostile_titles = false;
};

struct SandboxOptions {
  std::uint64_t seed = 1;
  std::size_t large_shop_items = Catalogue::kLargeShopItems;  // the last shop's item count
  // 0: every listener on an ephemeral port. Otherwise the main listener takes `port` and the
  // others the ports right after it (Tmall item pages, then one per shop, then the hostile shop).
  int port = 0;
  SandboxFaults faults;
  int fetch_timeout_seconds = 90;
  int request_timeout_seconds = 15;
  // The clock the gateway checks timestamps against; null: the system's.
  const Clock* clock = nullptr;
};

struct SandboxKey {
  std::string app_key;     // 8 characters; "99" ends route to service A, "88" to service B
  std::string app_secret;  // 32 lower-case hex digits
};

struct RecordedRequest {
  std::string route;  // "gateway", "service_a", "service_b", "provisioning", "shop", ...
  std::string host;   // the Host header
  std::string method;
  std::string target;  // path and query as sent
  std::string body;
};

// Item numbers whose answers are hostile, for every item route.
inline constexpr std::string_view kHostileBrokenXmlItem = "1";
inline constexpr std::string_view kHostileUnclosedCdataItem = "2";
inline constexpr std::string_view kHostileNoiseItem = "3";
inline constexpr std::string_view kHostileHugeItem = "4";
// Answers whose content is hostile to the package: local file references in both descriptions;
// HTML pages (200, no "404") in place of a description and a main picture; a title of 300 bytes,
// longer than a folder name may be; zero bytes in the fields; no title, but pictures.
inline constexpr std::string_view kHostileLocalFilesItem = "5";
inline constexpr std::string_view kHostileWebPagePicturesItem = "6";
inline constexpr std::string_view kHostileLongTitleItem = "7";
inline constexpr std::string_view kHostileZeroBytesItem = "8";
inline constexpr std::string_view kHostileUntitledItem = "9";

// The cookie check on the main listener: the first sets kSandboxCookie and redirects to the
// second, which answers 200 "cookie kept" when the cookie comes back and 403 otherwise.
inline constexpr std::string_view kCookieSetPath = "/cookie/set";
inline constexpr std::string_view kCookieCheckPath = "/cookie/check";
inline constexpr std::string_view kSandboxCookie = "sandbox_session=1";

// A local marketplace on 127.0.0.1: shop result pages and item pages, the item-detail gateway
// and its two alternative services, pictures, the credential list and the news and help pages.
//
// Listeners: the main one serves the item pages (item_page_host), the gateway, both services,
// the pictures, the credential list, the information pages and a cookie check; one more serves the
// Tmall item pages (tmall_page_host); every shop has one of its own, so each shop has its own host;
// the hostile shop, last, serves pages that test the readers' defences.
class Sandbox {
 public:
  explicit Sandbox(SandboxOptions options = {});
  ~Sandbox();
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  // Binds and starts every listener; false when a port cannot be bound.
  bool Start();
  void Stop();

  const Catalogue& GetCatalogue() const;
  const std::vector<SandboxKey>& Keys() const;
  // The provisioning answer: one hex entry per key, comma-separated.
  std::string CredentialListText() const;

  std::string MainBase() const;      // "http://127.0.0.1:PORT"
  std::string ItemPageHost() const;  // "127.0.0.1:PORT"
  std::string TmallPageHost() const;
  std::string ShopHost(std::size_t shop) const;
  std::string HostileShopHost() const;
  std::string ProvisioningAddress() const;
  // services.ini text pointing at this sandbox.
  std::string ServicesIni() const;
  // Writes run_dir/options/services.ini; false when it cannot be written.
  bool WriteRunDirectory(const std::filesystem::path& run_dir) const;

  void SetFaults(SandboxFaults faults);
  std::vector<RecordedRequest> Requests() const;
  std::size_t RequestCount(std::string_view route) const;
  void ClearRequests();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The gateway's signature: MD5 of secret + the sorted, non-empty name+value pairs + secret, in
// upper-case hex. `parameters` must not hold "sign".
std::string GatewaySignature(std::string_view app_secret,
                             std::vector<std::pair<std::string, std::string>> parameters);

}  // namespace pelmora

#pragma once

// Private to the net module: the libcurl plumbing shared by PageFetcher and HttpRequester.
// Nothing outside src/net includes this header, so curl.h stays out of the public interface.

#include <curl/curl.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>

#include "base/bytes.h"
#include "net/fetch_result.h"

namespace pelmora::curl {

// Hands the handle back to its thread for the next request, reset to libcurl's defaults.
struct EasyCleanup {
  void operator()(CURL* easy) const;
};
using EasyHandle = std::unique_ptr<CURL, EasyCleanup>;

struct HeaderListCleanup {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using HeaderList = std::unique_ptr<curl_slist, HeaderListCleanup>;

// The kinds of plain request, each with a handle of its own on every thread: a plain request
// differs from the others of its kind only in its address, header lines, time-out and answer, so
// the handle keeps the options they share from one request to the next.
enum class PlainRequest { kRequester, kFetcher };

// The handle one request runs on. A plain request leases its thread's kept handle for `kind`,
// which `set_plain_options` set up when it was made. Any other request, and a plain one whose
// kept handle is already leased (by a request that started it from its wait callback), gets a
// reset handle with no settings but those both clients share (no signals, paths sent as given),
// and sets up the rest itself. Empty when libcurl cannot be initialised.
class RequestHandle {
 public:
  RequestHandle(PlainRequest kind, bool plain, void (*set_plain_options)(CURL*));
  ~RequestHandle();
  RequestHandle(const RequestHandle&) = delete;
  RequestHandle& operator=(const RequestHandle&) = delete;

  CURL* get() const { return kept_ != nullptr ? kept_ : reset_.get(); }
  explicit operator bool() const { return get() != nullptr; }
  // True for a reset handle, which the request sets up in full.
  bool reset() const { return reset_ != nullptr; }

 private:
  CURL* kept_ = nullptr;
  bool* leased_ = nullptr;
  EasyHandle reset_;
};

// Appends one header line (without "\r\n"); false when memory runs out.
bool AppendHeader(HeaderList& list, const std::string& line);

// Bodies past this size end the transfer: an outside server must not exhaust our memory.
inline constexpr std::size_t kMaxBodyBytes = std::size_t{64} << 20;

// Collects the body and the header block of the last response (a redirect or an interim
// "100 Continue" starts a new block). Installed on an easy handle by CaptureResponse.
struct ResponseSink {
  Bytes body;
  std::string headers;
  bool too_large = false;  // the body or the headers passed kMaxBodyBytes
  CURL* easy = nullptr;    // the transfer's, for what it knows of the answer
};
void CaptureResponse(CURL* easy, ResponseSink& sink);

// What a finished transfer gives its caller: the cause read from libcurl's code, the status of
// the last answer, and the body only when the answer arrived whole.
FetchResult Outcome(CURL* easy, CURLcode code, ResponseSink& sink);

// Runs one transfer on the calling thread. A stop request ends it at once (the multi poll is
// woken from the stop callback) with CURLE_ABORTED_BY_CALLBACK; `on_wait`, when set, is called
// between polls.
CURLcode Perform(CURL* easy, const std::stop_token& stop, const std::function<void()>& on_wait);

// The text with every byte that cannot stand in a request target (space, control characters,
// bytes of non-ASCII characters) percent-encoded; everything else unchanged.
std::string EncodeRequestTarget(std::string_view text);

// Appends the cookies of the Set-Cookie lines in `headers` to `collected`, "; " between them.
void CollectCookies(std::string_view headers, std::string& collected);

// No proxy, not even one named in the environment; and so no exceptions to one either, which
// spares curl reading them from the environment on every request.
void UseDirectConnection(CURL* easy);

// Attaches the handle to the one process-wide, in-memory cookie store, as a browser keeps its
// cookies: the cookies an answer sets are kept (within one call's redirects too) and sent on
// later requests that they match, from any thread.
void UseSharedCookieStore(CURL* easy);

}  // namespace pelmora::curl

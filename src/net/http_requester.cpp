#include "net/http_requester.h"

#include "net/curl_session.h"

namespace pelmora {
namespace {

// The default agent of the request object this client stands in for.
constexpr char kUserAgent[] = "Mozilla/4.0 (compatible; Win32; WinHttp.WinHttpRequest.5)";
constexpr char kAcceptValue[] =
    "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
    "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*";

void SetSharedOptions(CURL* handle) {
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https,file");
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(handle, CURLOPT_USERAGENT, kUserAgent);
}

// A GET with no body, no given cookies and no proxy or authorities of its own.
bool IsPlain(const RequestOptions& options) {
  return (options.method.empty() || options.method == "GET") && options.body.empty() &&
         options.cookies.empty() && options.proxy.empty() && options.ca_file.empty();
}

void SetPlainOptions(CURL* handle) {
  SetSharedOptions(handle);
  curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
  curl::UseDirectConnection(handle);
  curl::UseSharedCookieStore(handle);
}

// Everything else a request sets, on a handle just reset.
void SetOptions(CURL* handle, const RequestOptions& options) {
  SetSharedOptions(handle);
  if (!options.ca_file.empty()) curl_easy_setopt(handle, CURLOPT_CAINFO, options.ca_file.c_str());
  const std::string method = options.method.empty() ? "GET" : options.method;
  if (method == "GET" && options.body.empty()) {
    curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
  } else if (method == "HEAD" && options.body.empty()) {
    curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
  } else {
    curl_easy_setopt(handle, CURLOPT_POST, 1L);
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, options.body.data());
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(options.body.size()));
    if (method != "POST") curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, method.c_str());
  }
  // An empty proxy text also keeps curl from taking one from the environment.
  curl_easy_setopt(handle, CURLOPT_PROXY, options.proxy.c_str());
  if (!options.proxy.empty() && !options.proxy_user.empty()) {
    curl_easy_setopt(handle, CURLOPT_PROXYUSERNAME, options.proxy_user.c_str());
    curl_easy_setopt(handle, CURLOPT_PROXYPASSWORD, options.proxy_password.c_str());
  }
  // The store would add a second Cookie line beside the given one.
  if (options.cookies.empty()) curl::UseSharedCookieStore(handle);
}

}  // namespace

HttpRequester::HttpRequester(int default_timeout_seconds)
    : default_timeout_seconds_(default_timeout_seconds > 0 ? default_timeout_seconds
                                                           : kDefaultTimeoutSeconds) {}

FetchResult HttpRequester::Get(const std::string& address, std::stop_token stop) const {
  return Send(address, RequestOptions{}, stop);
}

Bytes HttpRequester::Request(const std::string& address, std::stop_token stop) const {
  return Get(address, stop).body;
}

Bytes HttpRequester::Request(const std::string& address, const RequestOptions& options,
                             std::stop_token stop, std::string* cookies_out) const {
  return Send(address, options, stop, cookies_out).body;
}

FetchResult HttpRequester::Send(const std::string& address, const RequestOptions& options,
                                std::stop_token stop, std::string* cookies_out) const {
  const curl::RequestHandle request(curl::PlainRequest::kRequester, IsPlain(options),
                                    &SetPlainOptions);
  if (!request) return {};
  CURL* const handle = request.get();
  if (request.reset()) SetOptions(handle, options);
  const std::string url = curl::EncodeRequestTarget(address);
  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  const long timeout_seconds =
      options.timeout_seconds > 0 ? options.timeout_seconds : default_timeout_seconds_;
  // Over the whole request: an answer that trickles in never goes idle, yet must end.
  curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, timeout_seconds * 1000L);
  const std::string& referrer = options.referrer.empty() ? address : options.referrer;
  curl::HeaderList headers;
  bool appended = curl::AppendHeader(headers, "Referrer: " + referrer) &&
                  curl::AppendHeader(headers, std::string("Accept: ") + kAcceptValue) &&
                  curl::AppendHeader(headers, "Accept-Language: zh-cn") &&
                  curl::AppendHeader(headers, "Content-Type: application/x-www-form-urlencoded") &&
                  curl::AppendHeader(headers, "Expect:");
  if (!options.cookies.empty()) {
    appended = appended && curl::AppendHeader(headers, "Cookie: " + options.cookies);
  }
  if (!appended) return {};
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
  curl::ResponseSink sink;
  curl::CaptureResponse(handle, sink);
  const CURLcode code = curl::Perform(handle, stop, {});
  if (code == CURLE_OK && cookies_out != nullptr) curl::CollectCookies(sink.headers, *cookies_out);
  return curl::Outcome(handle, code, sink);
}

}  // namespace pelmora

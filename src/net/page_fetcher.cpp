#include "net/page_fetcher.h"

#include <charconv>

#include "net/curl_session.h"
#include "text/text_cuts.h"

namespace pelmora {
namespace {

constexpr std::string_view kUserAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
constexpr std::string_view kAcceptLine =
    "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, "
    "application/x-shockwave-flash, application/vnd.ms-excel, application/vnd.ms-powerpoint, "
    "application/msword, */*\r\n";

// The request header text: the caller's lines first, then the standard ones it lacks.
std::string HeaderText(const FetchRequest& request, bool post) {
  std::string text = request.extra_headers;
  if (!ContainsIgnoreCase(text, "Accept: ")) text += kAcceptLine;
  if (!ContainsIgnoreCase(text, "Referer: ")) text += "Referer: " + request.address + "\r\n";
  if (!ContainsIgnoreCase(text, "Accept-Language: ")) text += "Accept-Language: zh-cn\r\n";
  if (post && !request.body.empty() && !ContainsIgnoreCase(text, "Content-Type: ")) {
    text += "Content-Type: application/x-www-form-urlencoded\r\n";
  }
  return text;
}

bool AppendHeaderText(curl::HeaderList& list, std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start && !curl::AppendHeader(list, std::string(text.substr(start, end - start)))) {
      return false;
    }
    start = end + 2;
  }
  return true;
}

void SetSharedOptions(CURL* handle) {
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(handle, CURLOPT_USERAGENT, std::string(kUserAgent).c_str());
  curl::UseDirectConnection(handle);  // always, never a proxy from the environment
}

// What the plain requests share: GETs with no given cookies and no authorities of their own.
void SetPlainOptions(CURL* handle) {
  SetSharedOptions(handle);
  curl::UseSharedCookieStore(handle);
}

}  // namespace

FetchTarget SplitAddress(const std::string& address) {
  FetchTarget target;
  std::size_t host_at = 0;
  if (ToLowerAscii(address.substr(0, 8)) == "https://") {
    target.secure = true;
    target.port = 443;
    host_at = 8;
  } else if (const std::size_t prefix = address.find("http://"); prefix != std::string::npos) {
    host_at = prefix + 7;
  }
  const std::size_t host_end = address.find('/', host_at);
  const std::string host_with_port = address.substr(
      host_at, host_end == std::string::npos ? std::string::npos : host_end - host_at);
  const std::size_t colon = host_with_port.find(':');
  target.host = ToLowerAscii(host_with_port.substr(0, colon));
  if (colon != std::string::npos) {
    const char* digits = host_with_port.data() + colon + 1;
    const char* end = host_with_port.data() + host_with_port.size();
    int port = 0;
    const auto parsed = std::from_chars(digits, end, port);
    if (parsed.ec == std::errc{} && port > 0 && port < 65536) target.port = port;
  }
  const std::size_t host_found = FindIgnoreCase(address, target.host);
  const std::size_t path_at =
      host_found == std::string::npos ? std::string::npos : address.find('/', host_found);
  if (path_at != std::string::npos) target.path = address.substr(path_at);
  return target;
}

PageFetcher::PageFetcher(int default_timeout_seconds)
    : default_timeout_seconds_(default_timeout_seconds > 0 ? default_timeout_seconds
                                                           : kDefaultTimeoutSeconds) {}

FetchResult PageFetcher::Get(const std::string& address, std::stop_token stop) const {
  FetchRequest request;
  request.address = address;
  return Send(request, stop);
}

Bytes PageFetcher::Fetch(const std::string& address, std::stop_token stop) const {
  return Get(address, stop).body;
}

Bytes PageFetcher::Post(const std::string& address, const Bytes& body, std::stop_token stop) const {
  FetchRequest request;
  request.address = address;
  request.method = "POST";
  request.body = body;
  return Send(request, stop).body;
}

Bytes PageFetcher::Fetch(const FetchRequest& request, std::stop_token stop) const {
  return Send(request, stop).body;
}

FetchResult PageFetcher::Send(const FetchRequest& request, std::stop_token stop) const {
  const std::string method = request.method.empty() ? "GET" : ToUpperAscii(request.method);
  const bool post = method == "POST";
  if (!post && method != "GET") return {};
  const bool cookies_given = !Trim(request.cookies).empty();
  const curl::RequestHandle easy(curl::PlainRequest::kFetcher,
                                 !post && !cookies_given && request.ca_file.empty(),
                                 &SetPlainOptions);
  if (!easy) return {};
  CURL* const handle = easy.get();
  if (easy.reset()) {
    SetSharedOptions(handle);
    if (!request.ca_file.empty()) curl_easy_setopt(handle, CURLOPT_CAINFO, request.ca_file.c_str());
    if (cookies_given) curl_easy_setopt(handle, CURLOPT_COOKIE, request.cookies.c_str());
    if (!cookies_given || request.store_cookies) curl::UseSharedCookieStore(handle);
  }
  const FetchTarget target = SplitAddress(request.address);
  const std::string url = (target.secure ? "https://" : "http://") + target.host + ":" +
                          std::to_string(target.port) + curl::EncodeRequestTarget(target.path);
  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  const int timeout_seconds =
      request.timeout_seconds > 0 ? request.timeout_seconds : default_timeout_seconds_;
  curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout_seconds) * 1000L);
  curl::HeaderList headers;
  if (!AppendHeaderText(headers, HeaderText(request, post))) return {};
  if (post) {
    // curl adds Content-Length after the header text; an empty body sends neither it nor a
    // Content-Type, and no body waits for "100 Continue".
    bool appended = curl::AppendHeader(headers, "Expect:");
    if (request.body.empty()) {
      appended = appended && curl::AppendHeader(headers, "Content-Type:") &&
                 curl::AppendHeader(headers, "Content-Length:");
    }
    if (!appended) return {};
    curl_easy_setopt(handle, CURLOPT_POST, 1L);
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(request.body.size()));
  } else {
    curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
  }
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
  curl::ResponseSink sink;
  curl::CaptureResponse(handle, sink);
  const CURLcode code = curl::Perform(handle, stop, request.on_wait);
  return curl::Outcome(handle, code, sink);
}

}  // namespace pelmora

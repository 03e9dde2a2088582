#pragma once

// Bare libcurl that speaks as HttpRequester does: the yardstick the clients are measured against,
// as it sends the same bytes with nothing of the clients' own around it.

#include <curl/curl.h>

#include <string>

namespace pelmora::bench {

// The requester's agent, redirects followed and a cookie engine, set once on a handle.
inline void SpeakAsRequester(CURL* easy) {
  curl_easy_setopt(easy, CURLOPT_USERAGENT,
                   "Mozilla/4.0 (compatible; Win32; WinHttp.WinHttpRequest.5)");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
}

// The requester's five header lines for one request, the address as referrer; the caller frees
// them with curl_slist_free_all after the transfer.
inline curl_slist* RequesterHeaders(const std::string& address) {
  curl_slist* headers = curl_slist_append(nullptr, ("Referrer: " + address).c_str());
  headers = curl_slist_append(
      headers,
      "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, "
      "application/x-shockwave-flash, application/vnd.ms-excel, application/vnd.ms-powerpoint, "
      "application/msword, */*");
  headers = curl_slist_append(headers, "Accept-Language: zh-cn");
  headers = curl_slist_append(headers, "Content-Type: application/x-www-form-urlencoded");
  return curl_slist_append(headers, "Expect:");
}

}  // namespace pelmora::bench

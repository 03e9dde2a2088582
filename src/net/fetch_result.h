#pragma once

#include <stop_token>
#include <string_view>

#include "base/bytes.h"

namespace pelmora {

// Why a request ended the way it did, for callers that must tell a failure from an answer and
// report which failure it was.
enum class FetchCause {
  kOk,               // an answer arrived whole, whatever its status
  kTimedOut,         // the time-out ended the request
  kRefused,          // nothing listens at the address
  kNameNotResolved,  // the host name (or the proxy's) has no address
  kTls,              // the secure connection could not be made or verified
  kCutOff,           // the connection was reset or closed before the answer was whole
  kTooLarge,         // the answer passed the size limit
  kStopped,          // the caller asked to stop
  kOther,            // anything else, a method that is not sent included
};

// A short text users read, "超时" for kTimedOut and so on.
std::string_view FetchCauseText(FetchCause cause);

struct FetchResult {
  Bytes body;      // the whole answer's body when the cause is kOk, else empty
  int status = 0;  // the HTTP status of the last answer, after redirects; 0 when none
  FetchCause cause = FetchCause::kOther;

  // An answer whose status says it is the resource: 2xx. A non-HTTP read (a file:// address)
  // has no status and is ok when it was read whole.
  bool ok() const {
    return cause == FetchCause::kOk && (status == 0 || (status >= 200 && status < 300));
  }

  // A failure that asking again may mend: the transfer timed out, was refused or was cut off, or
  // the server answered 5xx. A 4xx answer, an unknown host or a stop is final.
  bool transient() const {
    switch (cause) {
      case FetchCause::kTimedOut:
      case FetchCause::kRefused:
      case FetchCause::kCutOff:
        return true;
      case FetchCause::kOk:
        return status >= 500 && status < 600;
      default:
        return false;
    }
  }
};

// Calls `send` (which gives a FetchResult) once, and again while its answer is a transient
// failure, up to `attempts` calls in all; a stop ends the repeats. The last answer is returned.
template <typename Send>
FetchResult SendWithRetries(int attempts, const std::stop_token& stop, const Send& send) {
  FetchResult result = send();
  for (int attempt = 1; attempt < attempts && result.transient() && !stop.stop_requested();
       ++attempt) {
    result = send();
  }
  return result;
}

}  // namespace pelmora

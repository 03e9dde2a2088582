#pragma once

#include <string_view>

#include "net/bytes.h"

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
};

}  // namespace pelmora

#include "net/curl_session.h"

#include <array>
#include <mutex>
#include <vector>

#include "base/stoppable_wait.h"
#include "base/thread_owned.h"
#include "text/text_cuts.h"

namespace pelmora::curl {
namespace {

// How long one poll may sleep before the wait callback runs again.
constexpr int kPollMilliseconds = 50;

bool InitialiseGlobal() {
  static std::once_flag once;
  static bool initialised = false;
  std::call_once(once, [] { initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
  return initialised;
}

struct MultiCleanup {
  void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
using MultiHandle = std::unique_ptr<CURLM, MultiCleanup>;

std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto& sink = *static_cast<ResponseSink*>(user);
  const std::size_t length = size * count;
  if (sink.body.size() + length > kMaxBodyBytes) {
    sink.too_large = true;
    return 0;  // curl ends with a write error
  }
  if (sink.body.empty()) {
    // A body of announced length is received into one allocation rather than many.
    curl_off_t announced = -1;
    curl_easy_getinfo(sink.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    if (announced > 0 && static_cast<std::size_t>(announced) <= kMaxBodyBytes) {
      sink.body.reserve(static_cast<std::size_t>(announced));
    }
  }
  sink.body.append(data, length);
  return length;
}

std::size_t WriteHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto& sink = *static_cast<ResponseSink*>(user);
  const std::size_t length = size * count;
  const std::string_view line(data, length);
  if (line.starts_with("HTTP/")) sink.headers.clear();  // a new response after a redirect
  if (sink.headers.size() + length > kMaxBodyBytes) {
    sink.too_large = true;
    return 0;
  }
  sink.headers.append(line);
  return length;
}

class CookieStore {
 public:
  CookieStore() : share_(curl_share_init()) {
    if (share_ == nullptr) return;
    curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, &CookieStore::Lock);
    curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, &CookieStore::Unlock);
    curl_share_setopt(share_, CURLSHOPT_USERDATA, this);
    curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
  }
  ~CookieStore() {
    if (share_ != nullptr) curl_share_cleanup(share_);
  }
  CookieStore(const CookieStore&) = delete;
  CookieStore& operator=(const CookieStore&) = delete;

  CURLSH* share() const { return share_; }

 private:
  static void Lock(CURL*, curl_lock_data data, curl_lock_access, void* user) {
    static_cast<CookieStore*>(user)->locks_[Slot(data)].lock();
  }
  static void Unlock(CURL*, curl_lock_data data, void* user) {
    static_cast<CookieStore*>(user)->locks_[Slot(data)].unlock();
  }
  static std::size_t Slot(curl_lock_data data) {
    const auto slot = static_cast<std::size_t>(data);
    return slot < kSlots ? slot : 0;
  }

  static constexpr std::size_t kSlots = CURL_LOCK_DATA_LAST;
  CURLSH* share_;
  std::array<std::mutex, kSlots> locks_;
};

// Finished handles are reset and kept for the thread's next request: making a handle from
// scratch (and freeing its buffers afterwards) costs more than a request on a kept connection.
class SpareHandles {
 public:
  SpareHandles() = default;
  ~SpareHandles() {
    for (CURL* easy : handles_) curl_easy_cleanup(easy);
  }
  SpareHandles(const SpareHandles&) = delete;
  SpareHandles& operator=(const SpareHandles&) = delete;

  CURL* Take() {
    if (handles_.empty()) return curl_easy_init();
    CURL* const easy = handles_.back();
    handles_.pop_back();
    return easy;
  }
  void Give(CURL* easy) {
    if (handles_.size() >= kKept) {
      curl_easy_cleanup(easy);
      return;
    }
    // A reset neither frees the cookie file list nor leaves the cookie store; the next request
    // may not want the store.
    curl_easy_setopt(easy, CURLOPT_COOKIEFILE, nullptr);
    curl_easy_setopt(easy, CURLOPT_SHARE, nullptr);
    curl_easy_reset(easy);
    handles_.push_back(easy);
  }

 private:
  // One per transfer that can run at once on a thread: a request and one started from its wait
  // callback.
  static constexpr std::size_t kKept = 2;

  std::vector<CURL*> handles_;
};

// Each thread's kept handle for each kind of plain request, made on its first lease.
class KeptHandles {
 public:
  struct Slot {
    CURL* easy = nullptr;
    bool leased = false;
  };

  KeptHandles() = default;
  ~KeptHandles() {
    for (const Slot& slot : slots_) {
      if (slot.easy != nullptr) curl_easy_cleanup(slot.easy);
    }
  }
  KeptHandles(const KeptHandles&) = delete;
  KeptHandles& operator=(const KeptHandles&) = delete;

  Slot& For(PlainRequest kind) { return slots_[static_cast<std::size_t>(kind)]; }

 private:
  std::array<Slot, 2> slots_;  // one for each PlainRequest
};

void SetBaseOptions(CURL* handle) {
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_PATH_AS_IS, 1L);
  curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxBodyBytes));
  curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
}

}  // namespace

void EasyCleanup::operator()(CURL* easy) const { ThreadOwned<SpareHandles>().Give(easy); }

RequestHandle::RequestHandle(PlainRequest kind, bool plain, void (*set_plain_options)(CURL*)) {
  if (!InitialiseGlobal()) return;
  KeptHandles::Slot& slot = ThreadOwned<KeptHandles>().For(kind);
  const bool lease = plain && !slot.leased;
  if (lease && slot.easy == nullptr) {
    slot.easy = curl_easy_init();
    if (slot.easy != nullptr) {
      SetBaseOptions(slot.easy);
      set_plain_options(slot.easy);
    }
  }
  if (lease && slot.easy != nullptr) {
    slot.leased = true;
    kept_ = slot.easy;
    leased_ = &slot.leased;
    return;
  }
  reset_.reset(ThreadOwned<SpareHandles>().Take());
  if (reset_) SetBaseOptions(reset_.get());
}

RequestHandle::~RequestHandle() {
  if (kept_ == nullptr) return;
  // The request's header list and answer sink end with it.
  curl_easy_setopt(kept_, CURLOPT_HTTPHEADER, nullptr);
  curl_easy_setopt(kept_, CURLOPT_WRITEDATA, nullptr);
  curl_easy_setopt(kept_, CURLOPT_HEADERDATA, nullptr);
  *leased_ = false;
}

bool AppendHeader(HeaderList& list, const std::string& line) {
  curl_slist* grown = curl_slist_append(list.get(), line.c_str());
  if (grown == nullptr) return false;
  (void)list.release();  // curl_slist_append returned the same list, now owned by `grown`
  list.reset(grown);
  return true;
}

void CaptureResponse(CURL* easy, ResponseSink& sink) {
  sink.easy = easy;
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &WriteHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &sink);
}

namespace {

FetchCause CauseOf(CURLcode code, const ResponseSink& sink) {
  switch (code) {
    case CURLE_OK:
      return FetchCause::kOk;
    case CURLE_OPERATION_TIMEDOUT:
      return FetchCause::kTimedOut;
    case CURLE_COULDNT_CONNECT:
      return FetchCause::kRefused;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return FetchCause::kNameNotResolved;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CLIENTCERT:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_USE_SSL_FAILED:
      return FetchCause::kTls;
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
      return FetchCause::kCutOff;
    case CURLE_FILESIZE_EXCEEDED:
      return FetchCause::kTooLarge;
    case CURLE_WRITE_ERROR:
      return sink.too_large ? FetchCause::kTooLarge : FetchCause::kOther;
    case CURLE_ABORTED_BY_CALLBACK:  // Perform's answer to a stop
      return FetchCause::kStopped;
    default:
      return FetchCause::kOther;
  }
}

}  // namespace

FetchResult Outcome(CURL* easy, CURLcode code, ResponseSink& sink) {
  FetchResult result;
  result.cause = CauseOf(code, sink);
  long status = 0;
  if (curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK) {
    result.status = static_cast<int>(status);
  }
  if (result.cause == FetchCause::kOk) result.body = std::move(sink.body);
  return result;
}

namespace {

// Each thread keeps one multi handle between its transfers, and with it the connections they
// opened, so a worker's next request to the same host skips the connect. A transfer started
// while another runs on the same thread (from a wait callback) leases a multi handle of its own.
class ThreadMulti {
 public:
  ThreadMulti() : multi_(curl_multi_init()) {
    if (multi_) curl_multi_setopt(multi_.get(), CURLMOPT_MAXCONNECTS, kKeptConnections);
  }

  class Lease {
   public:
    Lease() {
      ThreadMulti& owner = ThreadOwned<ThreadMulti>();
      if (!owner.leased_ && owner.multi_) {
        owner.leased_ = true;
        owner_ = &owner;
      } else {
        own_.reset(curl_multi_init());
      }
    }
    ~Lease() {
      if (owner_ != nullptr) owner_->leased_ = false;
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    CURLM* get() const { return owner_ != nullptr ? owner_->multi_.get() : own_.get(); }

   private:
    ThreadMulti* owner_ = nullptr;
    MultiHandle own_;
  };

 private:
  static constexpr long kKeptConnections = 8;

  MultiHandle multi_;
  bool leased_ = false;
};

}  // namespace

CURLcode Perform(CURL* easy, const std::stop_token& stop, const std::function<void()>& on_wait) {
  ThreadMulti::Lease lease;
  CURLM* const multi = lease.get();
  if (multi == nullptr || curl_multi_add_handle(multi, easy) != CURLM_OK) {
    return CURLE_OUT_OF_MEMORY;
  }
  CURLcode result = CURLE_ABORTED_BY_CALLBACK;
  {
    CURLM* waker = multi;
    // Where it cannot wake the poll, the poll's time-out brings the stop within its 50 ms.
    const WakeOnStop wake(stop, [waker] { curl_multi_wakeup(waker); });
    while (!stop.stop_requested()) {
      int running = 0;
      if (curl_multi_perform(multi, &running) != CURLM_OK) {
        result = CURLE_FAILED_INIT;
        break;
      }
      if (running == 0) {
        int queued = 0;
        const CURLMsg* message = curl_multi_info_read(multi, &queued);
        result = message != nullptr && message->msg == CURLMSG_DONE ? message->data.result
                                                                    : CURLE_FAILED_INIT;
        break;
      }
      if (on_wait) on_wait();
      if (curl_multi_poll(multi, nullptr, 0, kPollMilliseconds, nullptr) != CURLM_OK) {
        result = CURLE_FAILED_INIT;
        break;
      }
    }
  }
  curl_multi_remove_handle(multi, easy);
  return result;
}

std::string EncodeRequestTarget(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7F) {
      encoded += '%';
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 0x0F];
    } else {
      encoded += c;
    }
  }
  return encoded;
}

void CollectCookies(std::string_view headers, std::string& collected) {
  std::size_t line_start = 0;
  while (line_start < headers.size()) {
    std::size_t line_end = headers.find("\r\n", line_start);
    if (line_end == std::string_view::npos) line_end = headers.size();
    const std::string_view line = headers.substr(line_start, line_end - line_start);
    line_start = line_end + 2;
    if (line.find("Set-Cookie") == std::string_view::npos) continue;
    // A cookie with an empty value (nothing between "=" and ";") is not collected.
    if (CookieBetween(line, "=", ";").empty()) continue;
    if (!collected.empty()) collected += "; ";
    collected += Trim(CookieBetween(line, "Set-Cookie:", ";"));
  }
}

void UseDirectConnection(CURL* easy) {
  curl_easy_setopt(easy, CURLOPT_PROXY, "");
  curl_easy_setopt(easy, CURLOPT_NOPROXY, "");
}

void UseSharedCookieStore(CURL* easy) {
  static CookieStore store;
  if (store.share() == nullptr) return;
  curl_easy_setopt(easy, CURLOPT_SHARE, store.share());
  curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");  // switches the cookie engine on
}

}  // namespace pelmora::curl

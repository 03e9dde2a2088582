// 1 000 GETs of a 100 KB body from loopback: through PageFetcher, and through a bare libcurl
// loop that does the same work (one kept connection, body collected into a string). The
// "small" cases fetch a 2 KB picture-sized body and count the CPU time of the fetching thread
// alone (client_cpu_us), without the server's.

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>

#include <ctime>
#include <optional>
#include <string>

#include "net/http_requester.h"
#include "net/page_fetcher.h"
#include "requester_like_curl.h"
#include "support/running_server.h"

namespace {

constexpr std::size_t kBodyBytes = 100 * 1024;
constexpr std::size_t kSmallBodyBytes = 2 * 1024;

double ThreadCpuMicroseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

class LoopbackServer {
 public:
  LoopbackServer() {
    server_.Get("/body", [](const httplib::Request&, httplib::Response& response) {
      response.set_content(std::string(kBodyBytes, 'b'), "application/octet-stream");
    });
    server_.Get("/small", [](const httplib::Request&, httplib::Response& response) {
      response.set_content(std::string(kSmallBodyBytes, 's'), "image/jpeg");
    });
    running_.emplace(server_);
  }
  std::string Address() const { return running_->Address("/body"); }
  std::string SmallAddress() const { return running_->Address("/small"); }

 private:
  httplib::Server server_;
  std::optional<pelmora::testing::RunningServer> running_;
};

LoopbackServer& Server() {
  static LoopbackServer server;
  return server;
}

void BM_PageFetcher(benchmark::State& state) {
  const std::string address = Server().Address();
  const pelmora::PageFetcher fetcher;
  for (auto _ : state) {
    const pelmora::Bytes body = fetcher.Fetch(address);
    if (body.size() != kBodyBytes) state.SkipWithError("short body");
    benchmark::DoNotOptimize(body.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBodyBytes));
}

std::size_t Append(char* data, std::size_t size, std::size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

void BM_BareCurl(benchmark::State& state) {
  const std::string address = Server().Address();
  curl_global_init(CURL_GLOBAL_DEFAULT);
  // One handle for the whole loop, so its connection is kept, as the fetcher keeps its own.
  CURL* easy = curl_easy_init();
  curl_easy_setopt(easy, CURLOPT_URL, address.c_str());
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Append);
  for (auto _ : state) {
    std::string body;  // a new result each time, as Fetch returns one
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
    curl_easy_perform(easy);
    if (body.size() != kBodyBytes) state.SkipWithError("short body");
    benchmark::DoNotOptimize(body.data());
  }
  curl_easy_cleanup(easy);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBodyBytes));
}

// The small cases: 0 the page fetcher, 1 the requester, 2 a bare libcurl loop, 3 a bare libcurl
// loop that speaks as the requester does (its agent, its five header lines with the address as
// referrer, redirects followed, a cookie engine), the requester's like-for-like yardstick.
void BM_SmallBody(benchmark::State& state) {
  const std::string address = Server().SmallAddress();
  const pelmora::PageFetcher fetcher;
  const pelmora::HttpRequester requester;
  curl_global_init(CURL_GLOBAL_DEFAULT);
  CURL* easy = curl_easy_init();
  curl_easy_setopt(easy, CURLOPT_URL, address.c_str());
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Append);
  if (state.range(0) == 3) pelmora::bench::SpeakAsRequester(easy);
  const double start = ThreadCpuMicroseconds();
  for (auto _ : state) {
    std::string body;
    if (state.range(0) == 0) {
      body = fetcher.Fetch(address);
    } else if (state.range(0) == 1) {
      body = requester.Request(address);
    } else {
      curl_slist* headers =
          state.range(0) == 3 ? pelmora::bench::RequesterHeaders(address) : nullptr;
      curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
      curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
      curl_easy_perform(easy);
      curl_slist_free_all(headers);
    }
    if (body.size() != kSmallBodyBytes) state.SkipWithError("short body");
    benchmark::DoNotOptimize(body.data());
  }
  state.counters["client_cpu_us"] =
      (ThreadCpuMicroseconds() - start) / static_cast<double>(state.iterations());
  curl_easy_cleanup(easy);
}

BENCHMARK(BM_BareCurl)->Iterations(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageFetcher)->Iterations(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SmallBody)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Iterations(3000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

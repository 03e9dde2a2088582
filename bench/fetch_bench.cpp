// 1 000 GETs of a 100 KB body from loopback: through PageFetcher, and through a bare libcurl
// loop that does the same work (one kept connection, body collected into a string).

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>

#include <optional>
#include <string>

#include "net/page_fetcher.h"
#include "support/running_server.h"

namespace {

constexpr std::size_t kBodyBytes = 100 * 1024;

class LoopbackServer {
 public:
  LoopbackServer() {
    server_.Get("/body", [](const httplib::Request&, httplib::Response& response) {
      response.set_content(std::string(kBodyBytes, 'b'), "application/octet-stream");
    });
    running_.emplace(server_);
  }
  std::string Address() const { return running_->Address("/body"); }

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

BENCHMARK(BM_BareCurl)->Iterations(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageFetcher)->Iterations(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

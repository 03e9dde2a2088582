// Small requests per second that the sandbox answers on loopback for five concurrent clients,
// each a fresh connection per request as the page fetcher makes them. The sandbox must never be
// the bottleneck of another benchmark.

#include <benchmark/benchmark.h>

#include <string>

#include "net/page_fetcher.h"
#include "sandbox/sandbox.h"

namespace {

// Started once, before the first thread runs, and left running until the program ends.
const std::string& NewsAddress() {
  static pelmora::Sandbox sandbox;
  static const std::string address = sandbox.Start() ? sandbox.MainBase() + "/news.htm" : "";
  return address;
}

void BM_SandboxSmallPages(benchmark::State& state) {
  const std::string& address = NewsAddress();
  if (address.empty()) state.SkipWithError("the sandbox did not start");
  const pelmora::PageFetcher fetcher;
  for (auto _ : state) {
    const pelmora::Bytes body = fetcher.Fetch(address);
    if (body.empty()) state.SkipWithError("empty answer");
    benchmark::DoNotOptimize(body.data());
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_SandboxSmallPages)->Threads(5)->Iterations(2000)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

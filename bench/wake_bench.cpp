// The CPU time of one fixed piece of work on five threads, done back to back or with a sleep after
// each piece, as a worker waits for every answer. On a machine where a sleeping thread comes back
// with cold caches (a virtual machine whose idle processors halt, above all) the same work costs
// more the longer the sleeps; that, not more work, is what raises the generation job's CPU time
// per item at 20 ms latency.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "text/md5_text.h"
#include "text/text_cuts.h"

namespace pelmora {
namespace {

constexpr int kThreads = 5;
constexpr int kPiecesPerThread = 100;

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Text work of the size a worker does between two answers: a few strings built, searched and
// digested.
void Piece(const std::string& text) {
  std::string copy = ReplaceAll(text, "src=", "data-src=");
  benchmark::DoNotOptimize(FindIgnoreCase(copy, "BACKGROUND"));
  benchmark::DoNotOptimize(Md5Text(copy));
}

void BM_SameWorkAfterSleeps(benchmark::State& state) {
  const auto sleep = std::chrono::milliseconds(state.range(0));
  std::string text;
  while (text.size() < 16 * 1024) text += "<p><img src=\"http://img.example/a.jpg\"> text </p>";

  double cpu_seconds = 0;
  for (auto _ : state) {
    const double start = CpuSeconds();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&] {
        for (int i = 0; i < kPiecesPerThread; ++i) {
          Piece(text);
          if (sleep.count() > 0) std::this_thread::sleep_for(sleep);
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
    cpu_seconds += CpuSeconds() - start;
  }
  const double pieces = static_cast<double>(state.iterations()) * kThreads * kPiecesPerThread;
  state.counters["cpu_us_per_piece"] = cpu_seconds * 1e6 / pieces;
}

BENCHMARK(BM_SameWorkAfterSleeps)
    ->Arg(0)
    ->Arg(2)
    ->Arg(20)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace pelmora

BENCHMARK_MAIN();

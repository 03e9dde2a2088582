// Whole generation jobs against the sandbox: 1000 items at 0 ms and at 20 ms latency per request.
// Reports the wall time beside its floor (requests per item x latency x items / 5 workers), the
// CPU time per item and the peak memory. The sandbox runs in this process, so CPU time and memory
// include its serving: they are upper bounds for the job alone.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "app/model/app_state.h"
#include "app/model/ini_file.h"
#include "app/model/memory_activity_log.h"
#include "app/model/memory_item_store.h"
#include "app/model/service_settings.h"
#include "app/model/settings.h"
#include "detail/credential_list.h"
#include "detail/item_detail_client.h"
#include "net/http_requester.h"
#include "net/page_fetcher.h"
#include "package/generation_job.h"
#include "package/picture_downloader.h"
#include "sandbox/sandbox.h"

namespace pelmora {
namespace {

constexpr std::size_t kItems = 1000;

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in kilobytes
}

// A folder of its own below the temporary folder, removed afterwards.
struct ScratchFolder {
  ScratchFolder() {
    std::random_device random;
    path = std::filesystem::temp_directory_path() / ("pelmora-bench-" + std::to_string(random()));
    std::filesystem::create_directories(path);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::filesystem::path path;
};

void BM_GenerateJob(benchmark::State& state) {
  const int latency_ms = static_cast<int>(state.range(0));
  Sandbox sandbox;
  if (!sandbox.Start()) {
    state.SkipWithError("the sandbox did not start");
    return;
  }
  std::vector<ItemEntry> rows;
  for (const CatalogueShop& shop : sandbox.GetCatalogue().Shops()) {
    for (const CatalogueItem& item : shop.items) {
      if (rows.size() < kItems) rows.push_back({item.title, item.price, "", item.item_id});
    }
  }

  double wall_seconds = 0;
  double cpu_seconds = 0;
  std::size_t requests = 0;
  int successes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ScratchFolder folder;
    sandbox.WriteRunDirectory(folder.path);
    const ServiceSettings services = ServiceSettings::Load(folder.path);
    const HttpRequester requester(services.request_timeout_seconds);
    const PageFetcher fetcher(services.fetch_timeout_seconds);
    MemoryActivityLog log;
    MemoryItemStore store;
    store.AppendRows(rows);
    Settings settings;
    settings.Load(IniFile(folder.path / "options/options.ini"));
    AppState app_state;
    app_state.SetSavePath((folder.path / "package.csv").string());
    const ItemDetailClient client(LoadCredentials(requester, services.provisioning_address),
                                  services, fetcher, log);
    const PictureDownloader downloader(requester, fetcher, settings, log);

    std::mutex mutex;
    std::condition_variable idle_changed;
    bool idle = false;
    JobCallbacks callbacks;
    callbacks.on_completion = [&](const JobTotals& totals) { successes = totals.successes; };
    callbacks.on_running_changed = [&](bool running) {
      std::lock_guard lock(mutex);
      idle = !running;
      idle_changed.notify_all();
    };
    GenerationJob job(store, log, settings, app_state, client, downloader, services, callbacks);
    SandboxFaults faults;
    faults.latency_ms = latency_ms;
    sandbox.SetFaults(faults);
    sandbox.ClearRequests();
    state.ResumeTiming();

    const auto start = std::chrono::steady_clock::now();
    const double cpu_start = CpuSeconds();
    job.StartJob();
    {
      std::unique_lock lock(mutex);
      idle_changed.wait(lock, [&] { return idle; });
    }
    cpu_seconds += CpuSeconds() - cpu_start;
    wall_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    state.PauseTiming();
    requests += sandbox.Requests().size();
    state.ResumeTiming();
  }

  const double runs = static_cast<double>(state.iterations());
  const double items = static_cast<double>(kItems) * runs;
  const double requests_per_item = static_cast<double>(requests) / items;
  const double floor_seconds = requests_per_item * latency_ms / 1000.0 * kItems /
                               static_cast<double>(GenerationJob::kWorkerCount);
  state.counters["items_per_s"] = items / wall_seconds;
  state.counters["requests_per_item"] = requests_per_item;
  state.counters["wall_s"] = wall_seconds / runs;
  state.counters["floor_s"] = floor_seconds;
  if (floor_seconds > 0) state.counters["wall_over_floor"] = wall_seconds / runs / floor_seconds;
  state.counters["cpu_ms_per_item"] = cpu_seconds * 1000.0 / items;
  state.counters["peak_mb"] = PeakMegabytes();
  state.counters["successes"] = successes;
}

BENCHMARK(BM_GenerateJob)
    ->Arg(0)
    ->Arg(20)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
}  // namespace pelmora

BENCHMARK_MAIN();

// Whole generation jobs against the sandbox: 1000 items at 0 ms and at 20 ms latency per request.
// Reports the wall time beside its floor (requests per item x latency x items / 5 workers), the
// CPU time per item and the peak memory. The sandbox runs in a child process, so the CPU time and
// the memory are the job's alone.
//
// BM_WorkFloor is the CPU floor of that work on this machine: five threads, each with one bare
// libcurl handle (0), make 14 loopback requests per item of the sandbox's pictures, one folder and
// 11 small files (7 in the folder all workers share, as main and property pictures are, 4 in the
// item's folder), and nothing else. With 1 the requests go through HttpRequester, with 2 through
// PageFetcher: the clients' own cost per request beside bare libcurl. With 3 the bare handle
// speaks as the requester does (its agent, its five header lines with the address as referrer,
// redirects followed, a cookie engine): the floor of what the peers are sent.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "requester_like_curl.h"
#include "sandbox/catalogue.h"
#include "sandbox/sandbox.h"
#include "session/session.h"

namespace pelmora {
namespace {

constexpr std::size_t kItems = 1000;

double Seconds(const timeval& time) {
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

// User and system CPU time of this process so far.
std::pair<double, double> CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return {Seconds(usage.ru_utime), Seconds(usage.ru_stime)};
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

// The sandbox in a forked child, driven over two pipes with one-line commands: "run DIR LATENCY"
// writes DIR's services.ini, sets the latency and forgets the requests; "count" answers the
// number of requests since; "quit" ends it.
class SandboxProcess {
 public:
  SandboxProcess() {
    int to_child[2];
    int from_child[2];
    if (pipe(to_child) != 0 || pipe(from_child) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(to_child[1]);
      close(from_child[0]);
      Serve(to_child[0], from_child[1]);
      _exit(0);
    }
    close(to_child[0]);
    close(from_child[1]);
    to_child_ = to_child[1];
    from_child_ = from_child[0];
  }
  ~SandboxProcess() {
    if (pid_ <= 0) return;
    Ask("quit");
    waitpid(pid_, nullptr, 0);
  }

  // The child's answer to one command; "" when it is gone.
  std::string Ask(const std::string& command) {
    const std::string line = command + "\n";
    if (write(to_child_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return "";
    std::string answer;
    char c = 0;
    while (read(from_child_, &c, 1) == 1 && c != '\n') answer += c;
    return answer;
  }

 private:
  static void Serve(int in, int out) {
    Sandbox sandbox;
    const bool started = sandbox.Start();
    FILE* commands = fdopen(in, "r");
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, commands) != nullptr) {
      const std::string command(buffer, std::strlen(buffer) - 1);
      std::string answer = "ok";
      if (!started) {
        answer = "failed";
      } else if (command.starts_with("run ")) {
        const std::size_t space = command.rfind(' ');
        SandboxFaults faults;
        faults.latency_ms = std::stoi(command.substr(space + 1));
        if (!sandbox.WriteRunDirectory(command.substr(4, space - 4))) answer = "failed";
        sandbox.SetFaults(faults);
        sandbox.ClearRequests();
      } else if (command == "count") {
        answer = std::to_string(sandbox.Requests().size());
      } else if (command == "quit") {
        answer = "bye";
      }
      answer += "\n";
      if (write(out, answer.data(), answer.size()) < 0 || command == "quit") break;
    }
  }

  pid_t pid_ = -1;
  int to_child_ = -1;
  int from_child_ = -1;
};

// The first kItems items of the sandbox's catalogue, as the list holds them. The same seed gives
// the child's catalogue, so the list can be made here.
std::vector<ItemEntry> ListRows() {
  const Catalogue catalogue(SandboxOptions{}.seed);
  std::vector<ItemEntry> rows;
  for (const CatalogueShop& shop : catalogue.Shops()) {
    for (const CatalogueItem& item : shop.items) {
      if (rows.size() < kItems) rows.push_back({item.title, item.price, "", item.item_id});
    }
  }
  return rows;
}

struct JobFigures {
  double wall_seconds = 0;
  double user_seconds = 0;
  double system_seconds = 0;
  int successes = 0;
};

// One whole job of `rows` in `session`, timed from its start to its end.
JobFigures RunJob(Session& session, const std::vector<ItemEntry>& rows) {
  session.store().AppendRows(rows);
  JobFigures figures;
  std::mutex mutex;
  std::condition_variable idle_changed;
  bool idle = false;
  JobCallbacks callbacks;
  callbacks.on_completion = [&](const JobTotals& totals) { figures.successes = totals.successes; };
  callbacks.on_running_changed = [&](bool running) {
    std::lock_guard lock(mutex);
    idle = !running;
    idle_changed.notify_all();
  };
  const std::unique_ptr<GenerationJob> job = session.CreateJob(callbacks);

  const auto start = std::chrono::steady_clock::now();
  const auto [user_start, system_start] = CpuSeconds();
  job->StartJob();
  {
    std::unique_lock lock(mutex);
    idle_changed.wait(lock, [&] { return idle; });
  }
  const auto [user_end, system_end] = CpuSeconds();
  figures.user_seconds = user_end - user_start;
  figures.system_seconds = system_end - system_start;
  figures.wall_seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return figures;
}

// Resident memory now, in megabytes.
double ResidentMegabytes() {
  long pages = 0;
  long resident = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

// A session on a fresh sandbox run in `folder`, its credentials loaded; none, and the benchmark
// skipped, when either fails.
std::unique_ptr<Session> OpenSession(SandboxProcess& sandbox, const ScratchFolder& folder,
                                     int latency_ms, benchmark::State& state) {
  if (sandbox.Ask("run " + folder.path.string() + " " + std::to_string(latency_ms)) != "ok") {
    state.SkipWithError("the sandbox did not start");
    return nullptr;
  }
  auto session = std::make_unique<Session>(folder.path);
  session->app_state().SetSavePath((folder.path / "package.csv").string());
  if (!session->LoadCredentials()) {
    state.SkipWithError("no credentials");
    return nullptr;
  }
  return session;
}

void BM_GenerateJob(benchmark::State& state) {
  const int latency_ms = static_cast<int>(state.range(0));
  SandboxProcess sandbox;
  const std::vector<ItemEntry> rows = ListRows();

  JobFigures sum;
  std::size_t requests = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ScratchFolder folder;
    const std::unique_ptr<Session> session = OpenSession(sandbox, folder, latency_ms, state);
    if (!session) return;
    const std::size_t requests_before = std::stoul(sandbox.Ask("count"));
    state.ResumeTiming();

    const JobFigures figures = RunJob(*session, rows);
    sum.wall_seconds += figures.wall_seconds;
    sum.user_seconds += figures.user_seconds;
    sum.system_seconds += figures.system_seconds;
    sum.successes = figures.successes;

    state.PauseTiming();
    requests += std::stoul(sandbox.Ask("count")) - requests_before;
    state.ResumeTiming();
  }

  const double runs = static_cast<double>(state.iterations());
  const double items = static_cast<double>(kItems) * runs;
  const double requests_per_item = static_cast<double>(requests) / items;
  const double floor_seconds = requests_per_item * latency_ms / 1000.0 * kItems /
                               static_cast<double>(GenerationJob::kWorkerCount);
  state.counters["items_per_s"] = items / sum.wall_seconds;
  state.counters["requests_per_item"] = requests_per_item;
  state.counters["wall_s"] = sum.wall_seconds / runs;
  state.counters["floor_s"] = floor_seconds;
  if (floor_seconds > 0)
    state.counters["wall_over_floor"] = sum.wall_seconds / runs / floor_seconds;
  state.counters["cpu_ms_per_item"] = (sum.user_seconds + sum.system_seconds) * 1000.0 / items;
  state.counters["user_ms_per_item"] = sum.user_seconds * 1000.0 / items;
  state.counters["peak_mb"] = PeakMegabytes();
  state.counters["successes"] = sum.successes;
}

// Ten jobs one after the other in one session, as a window left open all day runs them: the
// memory after the first and after the tenth (resident and peak) should be the same.
void BM_TenJobsInOneSession(benchmark::State& state) {
  constexpr int kJobs = 10;
  SandboxProcess sandbox;
  const std::vector<ItemEntry> rows = ListRows();
  for (auto _ : state) {
    ScratchFolder folder;
    const std::unique_ptr<Session> session = OpenSession(sandbox, folder, 0, state);
    if (!session) return;
    int successes = 0;
    for (int job = 1; job <= kJobs; ++job) {
      successes += RunJob(*session, rows).successes;
      if (job == 1) {
        state.counters["first_resident_mb"] = ResidentMegabytes();
        state.counters["first_peak_mb"] = PeakMegabytes();
      }
    }
    state.counters["tenth_resident_mb"] = ResidentMegabytes();
    state.counters["tenth_peak_mb"] = PeakMegabytes();
    state.counters["successes"] = successes;
  }
}

std::size_t AppendBody(char* data, std::size_t size, std::size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

void BM_WorkFloor(benchmark::State& state) {
  constexpr int kRequestsPerItem = 14;
  constexpr int kFilesPerItem = 11;
  constexpr int kSharedFilesPerItem = 7;
  constexpr int kWorkers = 5;
  SandboxProcess sandbox;
  curl_global_init(CURL_GLOBAL_DEFAULT);
  double cpu_seconds = 0;
  double user_total = 0;
  for (auto _ : state) {
    ScratchFolder folder;
    if (sandbox.Ask("run " + folder.path.string() + " 0") != "ok") {
      state.SkipWithError("the sandbox did not start");
      return;
    }
    const std::string host = ServiceSettings::Load(folder.path).item_page_host;
    const std::string shared_folder = (folder.path / "package").string();
    ::mkdir(shared_folder.c_str(), 0777);
    const HttpRequester requester;
    const PageFetcher fetcher;
    const auto [user_start, system_start] = CpuSeconds();
    // A floor of failed requests would be far too low: each one counts, and any spoils the run.
    std::atomic<int> failures = 0;
    {
      std::vector<std::jthread> workers;
      for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([&, w] {
          CURL* easy = curl_easy_init();
          curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
          curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &AppendBody);
          if (state.range(0) == 3) pelmora::bench::SpeakAsRequester(easy);
          for (std::size_t item = w; item < kItems; item += kWorkers) {
            const std::string item_folder = (folder.path / std::to_string(item)).string();
            ::mkdir(item_folder.c_str(), 0777);
            for (int r = 0; r < kRequestsPerItem; ++r) {
              const std::string url = "http://" + host + "/pic/jpeg/" + std::to_string(item) + "/" +
                                      std::to_string(r) + ".jpg";
              std::string body;
              if (state.range(0) == 1) {
                body = requester.Request(url);
              } else if (state.range(0) == 2) {
                body = fetcher.Fetch(url);
              } else {
                curl_slist* headers =
                    state.range(0) == 3 ? pelmora::bench::RequesterHeaders(url) : nullptr;
                curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
                curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
                curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
                curl_easy_perform(easy);
                curl_slist_free_all(headers);
              }
              if (body.empty()) ++failures;
              if (r >= kFilesPerItem) continue;
              const std::string path = r < kSharedFilesPerItem
                                           ? shared_folder + "/" + std::to_string(item) + "-" +
                                                 std::to_string(r) + ".tbi"
                                           : item_folder + "/" + std::to_string(r) + ".jpg";
              const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
              if (file < 0) continue;
              if (::write(file, body.data(), body.size()) < 0) ++failures;
              ::close(file);
            }
          }
          curl_easy_cleanup(easy);
        });
      }
    }
    const auto [user_end, system_end] = CpuSeconds();
    if (failures > 0) {
      state.SkipWithError((std::to_string(failures) + " requests or writes failed").c_str());
      return;
    }
    cpu_seconds += user_end - user_start + system_end - system_start;
    user_total += user_end - user_start;
  }
  state.counters["cpu_ms_per_item"] =
      cpu_seconds * 1000.0 / static_cast<double>(kItems * state.iterations());
  state.counters["user_ms_per_item"] =
      user_total * 1000.0 / static_cast<double>(kItems * state.iterations());
}

BENCHMARK(BM_GenerateJob)->Arg(0)->Arg(20)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_WorkFloor)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
BENCHMARK(BM_TenJobsInOneSession)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace pelmora

BENCHMARK_MAIN();

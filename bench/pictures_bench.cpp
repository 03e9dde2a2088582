// One item's pictures against the sandbox: ten description pictures of mixed types (TIFF and an
// unrecognised one are fetched twice), five main and two property pictures. Wall time per item
// beside the floor (requests x latency), and the CPU time of the worker thread per item.
// BM_StorePictures: the file work alone, eleven small pictures into a fresh item folder, as a
// part file renamed into place (0) or written straight into a new name (1).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "base/file_writer.h"
#include "model/ini_file.h"
#include "model/memory_activity_log.h"
#include "package/picture_downloader.h"
#include "sandbox/pictures.h"
#include "sandbox/sandbox.h"

namespace {

using pelmora::ItemRecord;

std::string Item(const std::string& host, std::string& answer) {
  const char* kinds[] = {"jpeg",    "png",  "gif89a", "bmp",  "tiff",
                         "unknown", "jpeg", "png",    "jpeg", "png"};
  std::string desc;
  int k = 0;
  for (const char* kind : kinds) {
    desc +=
        "<img src=\"\"http://" + host + "/pic/" + kind + "/d" + std::to_string(++k) + ".x\"\" />";
  }
  answer = "<item_get_response><item><item_imgs>";
  for (int i = 1; i <= 5; ++i) {
    answer += "<item_img><url>http://" + host + "/pic/jpeg/m" + std::to_string(i) +
              ".jpg</url></item_img>";
  }
  answer += "</item_imgs><prop_imgs>";
  for (int i = 1; i <= 2; ++i) {
    answer += "<prop_img><url>http://" + host + "/pic/png/p" + std::to_string(i) +
              ".png</url><properties>1627207:2832" + std::to_string(i) + "</properties></prop_img>";
  }
  answer += "</prop_imgs></item></item_get_response>";
  return desc;
}

void BM_OneItemPictures(benchmark::State& state) {
  pelmora::SandboxOptions options;
  options.faults.latency_ms = static_cast<int>(state.range(0));
  pelmora::Sandbox sandbox(options);
  if (!sandbox.Start()) return state.SkipWithError("sandbox did not start");

  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("pelmora-pictures-bench-" + std::to_string(getpid()));
  const pelmora::SaveTarget target = pelmora::DeriveSaveTarget((folder / "p.csv").string());
  std::filesystem::create_directories(folder / "p");
  pelmora::Settings settings;
  settings.Load(pelmora::IniFile(folder / "absent.ini"));  // every picture, policy 3, 5.x
  pelmora::MemoryActivityLog log;
  const pelmora::HttpRequester requester;
  const pelmora::PageFetcher fetcher;
  pelmora::PictureNamer namer(pelmora::SystemClock::Instance());
  const pelmora::PictureDownloader downloader(requester, fetcher, settings, log, namer);

  std::string answer;
  ItemRecord item;
  item.title = "基准 宝贝";
  item.item_id = "520";
  item.desc = Item(sandbox.ItemPageHost(), answer);
  pelmora::XmlDocument document;
  if (!document.Load(answer)) return state.SkipWithError("answer does not parse");

  sandbox.ClearRequests();
  for (auto _ : state) {
    ItemRecord record = item;
    downloader.DownloadPictures({1, 1, 1}, record, document, target);
    benchmark::DoNotOptimize(record.pictures);
  }
  const double requests = static_cast<double>(sandbox.RequestCount("picture")) /
                          static_cast<double>(state.iterations());
  state.counters["requests_per_item"] = requests;
  state.counters["floor_ms"] = requests * static_cast<double>(state.range(0));
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

BENCHMARK(BM_OneItemPictures)->Arg(0)->Arg(20)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_StorePictures(benchmark::State& state) {
  constexpr int kPicturesPerItem = 11;
  const bool straight = state.range(0) == 1;
  const pelmora::Bytes picture = pelmora::MakePicture(pelmora::PictureKind::kJpeg, 0x336699);
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("pelmora-store-bench-" + std::to_string(getpid()));
  std::size_t item = 0;
  for (auto _ : state) {
    const std::filesystem::path item_folder = folder / std::to_string(++item);
    std::filesystem::create_directories(item_folder);
    for (int i = 0; i < kPicturesPerItem; ++i) {
      const std::filesystem::path path = item_folder / (std::to_string(i) + ".jpg");
      const pelmora::WriteResult written =
          straight ? pelmora::WriteNewFile(path, picture)
                   : pelmora::WriteFileAtomically(path, picture,
                                                  {.sync = false, .keep_permissions = false});
      if (!written) return state.SkipWithError(written.reason.c_str());
    }
  }
  state.counters["pictures"] = benchmark::Counter(
      static_cast<double>(state.iterations() * kPicturesPerItem), benchmark::Counter::kIsRate);
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

// CPU time here is the process's, so it holds the kernel's file work too.
BENCHMARK(BM_StorePictures)->Arg(0)->Arg(1)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

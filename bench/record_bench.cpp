// BuildItemRecord and FormatRow on sandbox item answers, and WritePackage of a full job's rows
// (1000 items) to a temporary file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/activity_log.h"
#include "package/item_record.h"
#include "package/package_file.h"
#include "sandbox/catalogue.h"
#include "sandbox/item_answers.h"

namespace pelmora {
namespace {

constexpr std::uint64_t kSeed = 20141010;
constexpr std::size_t kAnswers = 64;

class DiscardingLog final : public ActivityLog {
 public:
  DiscardingLog() : ActivityLog(SystemClock::Instance()) {}

 protected:
  void AppendLine(std::string line) override { benchmark::DoNotOptimize(line); }
};

std::vector<Bytes> SandboxAnswers() {
  const Catalogue catalogue(kSeed);
  std::vector<Bytes> answers;
  for (const CatalogueShop& shop : catalogue.Shops()) {
    for (const CatalogueItem& item : shop.items) {
      if (answers.size() == kAnswers) return answers;
      answers.push_back(ItemAnswer(kSeed, item, "http://127.0.0.1:8080"));
    }
  }
  return answers;
}

std::vector<XmlDocument> LoadedDocuments() {
  std::vector<XmlDocument> documents;
  for (const Bytes& answer : SandboxAnswers()) documents.emplace_back().Load(answer);
  return documents;
}

void UseAdjustingOptions(Settings& settings) {
  SettingsControls controls;
  controls.price_adjust = true;
  controls.price_percent = "90";
  controls.stock_uniform = true;
  settings.SetControls(controls);
}

void BM_BuildItemRecord(benchmark::State& state) {
  const std::vector<XmlDocument> documents = LoadedDocuments();
  Settings settings;
  UseAdjustingOptions(settings);
  DiscardingLog log;
  std::size_t next = 0;
  for (auto _ : state) {
    const XmlDocument& document = documents[next++ % documents.size()];
    benchmark::DoNotOptimize(BuildItemRecord({1, 1, 1}, "520", document, settings, log));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BuildItemRecord);

std::vector<ItemRecord> Records() {
  Settings settings;
  UseAdjustingOptions(settings);
  DiscardingLog log;
  std::vector<ItemRecord> records;
  for (const XmlDocument& document : LoadedDocuments()) {
    records.push_back(BuildItemRecord({1, 1, 1}, "520", document, settings, log));
  }
  return records;
}

void BM_FormatRow(benchmark::State& state) {
  const std::vector<ItemRecord> records = Records();
  const PackageFormat layout = state.range(0) == 4 ? PackageFormat::k4x : PackageFormat::k5x;
  std::size_t next = 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string row = FormatRow(records[next++ % records.size()], layout, "detail.tmall.com");
    bytes += row.size();
    benchmark::DoNotOptimize(row);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_FormatRow)->Arg(4)->Arg(5);

void BM_WritePackage(benchmark::State& state) {
  const std::vector<ItemRecord> records = Records();
  std::string rows;
  for (std::size_t i = 0; i < 1000; ++i)
    rows += FormatRow(records[i % records.size()], PackageFormat::k5x, "");
  const std::string path =
      (std::filesystem::temp_directory_path() / "pelmora-record-bench.csv").string();
  for (auto _ : state) {
    if (!WritePackage(rows, PackageFormat::k5x, path))
      state.SkipWithError("the package could not be written");
  }
  std::filesystem::remove(path);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * rows.size()));
  state.counters["rows_bytes"] = static_cast<double>(rows.size());
}
BENCHMARK(BM_WritePackage)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pelmora

BENCHMARK_MAIN();

// Collecting: a 200-page shop whose pages each take 20 ms to answer, read by the five page
// readers (the floor is pages x latency / 5); and the parse time of one 300 KB result page in
// each of the four layouts.

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <chrono>
#include <optional>
#include <string>

#include "acquire/item_collector.h"
#include "acquire/page_text.h"
#include "acquire/shop_page_parser.h"
#include "model/memory_activity_log.h"
#include "model/memory_item_store.h"
#include "sandbox/catalogue.h"
#include "sandbox/shop_pages.h"
#include "support/running_server.h"
#include "text/text_cuts.h"

namespace {

constexpr int kShopPages = 200;
constexpr int kItemsPerPage = 20;
constexpr auto kLatency = std::chrono::milliseconds(20);
constexpr std::size_t kPageBytes = 300 * 1024;

// A "旺铺" shop of 200 pages whose every answer is delayed by the latency.
class SlowShop {
 public:
  SlowShop() {
    server_.new_task_queue = [] { return new httplib::ThreadPool(16); };
    server_.Get("/search.htm", [](const httplib::Request& request, httplib::Response& response) {
      std::this_thread::sleep_for(kLatency);
      const std::string page =
          request.has_param("pageNum") ? request.get_param_value("pageNum") : "1";
      std::string body = "<html><head><meta charset=\"utf-8\"></head><body>共搜索到<span>" +
                         std::to_string(kShopPages * kItemsPerPage) +
                         "</span>个符合条件的商品。<span class=\"page-info\">" + page + "/" +
                         std::to_string(kShopPages) + "</span>排序\n";
      for (int i = 0; i < kItemsPerPage; ++i) {
        const std::string id = page + std::to_string(1000 + i);
        body += "<a class=\"item-name\" href=\"http://item.example/item.htm?id=" + id +
                "\" target=\"_blank\">宝贝 " + id + "</a><span class=\"c-price\">9.90</span>\n";
      }
      response.set_content(body + "到第</body></html>", "text/html; charset=utf-8");
    });
    running_.emplace(server_);
  }
  std::string Address() const { return running_->Address("/"); }

 private:
  httplib::Server server_;
  std::optional<pelmora::testing::RunningServer> running_;
};

void BM_CollectShop200PagesAt20ms(benchmark::State& state) {
  static SlowShop shop;
  const double floor_ms = static_cast<double>(kShopPages) * static_cast<double>(kLatency.count()) /
                          pelmora::ItemCollector::kReaderCount;
  for (auto _ : state) {
    pelmora::AppState app_state;
    pelmora::MemoryItemStore store;
    pelmora::MemoryActivityLog log;
    app_state.SetCollectionMode(pelmora::CollectionMode::kShop);
    const auto start = std::chrono::steady_clock::now();
    pelmora::ItemCollector collector(app_state, store, log, {"item.example", "tmall.example", 20});
    collector.AddToList(shop.Address());
    collector.WaitUntilIdle();
    const double wall_ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (store.RowCount() != kShopPages * kItemsPerPage) state.SkipWithError("rows missing");
    state.SetIterationTime(wall_ms / 1000);
    state.counters["floor_ms"] = floor_ms;
    state.counters["wall_over_floor"] = wall_ms / floor_ms;
  }
}
BENCHMARK(BM_CollectShop200PagesAt20ms)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The sandbox's first result page of a shop in `layout`, with filler markup around the items
// until it is 300 KB, as the marketplace's pages carry.
std::string LargeResultPage(pelmora::ShopLayout layout) {
  const pelmora::Catalogue catalogue(1);
  std::size_t shop = 0;
  while (catalogue.Shops()[shop].layout != layout) ++shop;
  std::string page = pelmora::PageText(pelmora::SearchPage(
      catalogue, shop, pelmora::Catalogue::kWholeShop, 1, "http://shop.example", "item.example"));
  std::string filler;
  while (filler.size() < kPageBytes / (kItemsPerPage + 1)) {
    filler +=
        "<div class=\"ad\"><a href=\"http://ad.example/click?id=7&amp;p=1\">推荐 hot</a>"
        "<img src=\"http://img.example/a.jpg\" alt=\"图片\"></div>\n";
  }
  for (const char* tag : {"<div class=\"item\">", "<dl class=\"item\">", "<li class=\"item\">"}) {
    page = pelmora::ReplaceAll(page, tag, filler + tag);
  }
  return filler + page;
}

void BM_ParseResultPage(benchmark::State& state) {
  const auto layout = static_cast<pelmora::ShopLayout>(state.range(0));
  const std::string page = LargeResultPage(layout);
  pelmora::ShopPageParser parser("item.example");
  for (auto _ : state) {
    const pelmora::ParsedPage parsed = parser.Parse(page);
    if (parsed.rows.size() != kItemsPerPage) state.SkipWithError("items missing");
    benchmark::DoNotOptimize(parsed.rows.data());
  }
  state.SetLabel(std::string(pelmora::ShopTemplateName(parser.Parse(page).shop_template)));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_ParseResultPage)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

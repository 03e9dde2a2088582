#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "model/memory_activity_log.h"
#include "package/item_record.h"

namespace pelmora {
namespace {

constexpr int kWorkers = 5;
constexpr int kItemsPerWorker = 200;

// Five workers build records while the window flips the price option between two percentages:
// every record is adjusted by one of them throughout, its SKUs and its own price alike.
TEST(RecordThreadsTest, OptionChangesNeverSplitAnItem) {
  const std::string answer =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><item_get_response><item><title>t</title>"
      "<price>100</price><skus><sku><price>10</price></sku><sku><price>20</price></sku>"
      "<sku><price>30</price></sku></skus></item></item_get_response>";
  Settings settings;
  SettingsControls half;
  half.price_adjust = true;
  half.price_percent = "50";
  SettingsControls twice = half;
  twice.price_percent = "200";
  settings.SetControls(half);
  MemoryActivityLog log;

  std::atomic<bool> done = false;
  std::thread window([&] {
    for (bool flip = false; !done; flip = !flip) settings.SetControls(flip ? half : twice);
  });
  std::vector<std::vector<ItemRecord>> built(kWorkers);
  {
    std::vector<std::jthread> workers;
    for (int n = 0; n < kWorkers; ++n) {
      workers.emplace_back([&, n] {
        XmlDocument document;
        document.Load(answer);
        for (int r = 1; r <= kItemsPerWorker; ++r) {
          built[n].push_back(BuildItemRecord({n + 1, r, kItemsPerWorker}, std::to_string(r),
                                             document, settings, log));
        }
      });
    }
  }
  done = true;
  window.join();

  for (const std::vector<ItemRecord>& records : built) {
    ASSERT_EQ(records.size(), static_cast<std::size_t>(kItemsPerWorker));
    for (const ItemRecord& record : records) {
      if (record.price == "50") {
        EXPECT_EQ(record.skus, "5:::;10:::;15:::;;");
      } else {
        EXPECT_EQ(record.price, "200");
        EXPECT_EQ(record.skus, "20:::;40:::;60:::;;");
      }
    }
  }
  EXPECT_EQ(log.Lines().size(), static_cast<std::size_t>(4 * kWorkers * kItemsPerWorker));
}

}  // namespace
}  // namespace pelmora

// libFuzzer target: any bytes read as a result page (region, layout, item and price patterns),
// as an item page and as a typed address, the way the collector reads them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "acquire/address_classifier.h"
#include "acquire/item_page.h"
#include "acquire/page_text.h"
#include "acquire/result_summary.h"
#include "acquire/shop_page_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static pelmora::ShopPageParser parser("item.example");
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string text = pelmora::PageText(bytes);
  if (text.find('\0') != std::string::npos) __builtin_trap();

  const pelmora::ParsedPage page = parser.Parse(text);
  if (!page.rows.empty() && page.shop_template == pelmora::ShopTemplate::kNone) __builtin_trap();
  for (const pelmora::ItemEntry& row : page.rows) {
    if (row.item_id.empty()) __builtin_trap();
    if (row.page_address != "http://item.example/item.htm?id=" + row.item_id) __builtin_trap();
  }
  if (pelmora::ItemRegion(text).size() > text.size()) __builtin_trap();

  const pelmora::ResultSummary summary = pelmora::ReadResultSummary(text);
  if (summary.HasPages() && summary.page_count_text.empty()) __builtin_trap();
  (void)summary.PageCount();
  (void)pelmora::ReadItemPage(text);

  const pelmora::CategoryAddress category = pelmora::ClassifyCategoryAddress(bytes);
  if (category.kind < 0 || category.kind > 3) __builtin_trap();
  const std::string host = pelmora::HostCut(bytes);
  if (host.find('/') != std::string::npos) __builtin_trap();
  return 0;
}

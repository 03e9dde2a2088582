// libFuzzer target: any bytes as a typed address, classified as the collector does it (host,
// category kind and id, the result-page addresses built from them) and split as the page
// fetcher splits it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "acquire/address_classifier.h"
#include "net/page_fetcher.h"
#include "text/text_cuts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string address(reinterpret_cast<const char*>(data), size);

  const std::string host = pelmora::Trim(pelmora::HostCut(address));
  if (host.find('/') != std::string::npos) __builtin_trap();
  const pelmora::CategoryAddress category = pelmora::ClassifyCategoryAddress(address);
  if (category.kind < 0 || category.kind > 3) __builtin_trap();
  if (category.kind == 0 && !category.id.empty()) __builtin_trap();

  pelmora::PageClaim claim;
  claim.page = 1 + static_cast<int>(size % 200);
  claim.page_count = claim.page;
  claim.shop_host = host;
  claim.category_id = category.id;
  claim.category_kind = category.kind;
  claim.mode = pelmora::CollectionMode::kShop;
  if (pelmora::ResultPageAddress(claim).rfind("http://" + host + "/search.htm?&", 0) != 0) {
    __builtin_trap();
  }
  claim.mode = pelmora::CollectionMode::kList;
  const std::string list_page = pelmora::ResultPageAddress(claim);
  if ((category.kind == 0) != list_page.empty()) __builtin_trap();
  claim.mode = pelmora::CollectionMode::kSingleItem;
  if (!pelmora::ResultPageAddress(claim).empty()) __builtin_trap();

  const pelmora::FetchTarget target = pelmora::SplitAddress(address);
  if (target.port <= 0 || target.port > 65535) __builtin_trap();
  if (target.host.find_first_of("/:") != std::string::npos) __builtin_trap();
  return 0;
}

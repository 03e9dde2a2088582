// libFuzzer target: any bytes as an item-list file. Parsing must neither crash, hang nor leak,
// and whatever rows it yields must write back as list-file text.
#include <cstddef>
#include <cstdint>

#include "listio/list_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const pelmora::Bytes bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<pelmora::ItemEntry> rows = pelmora::ParseListFile(bytes);
  pelmora::ListFileText(rows);
  return 0;
}

// libFuzzer target: any bytes as an item-detail answer. Load must neither crash, hang nor leak,
// and the queries the workers make must be safe on whatever it built.
#include <cstddef>
#include <cstdint>
#include <string>

#include "text/xml_document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const pelmora::Bytes bytes(reinterpret_cast<const char*>(data), size);
  pelmora::XmlDocument document;
  for (const bool force : {false, true}) {
    document.Load(bytes, pelmora::XmlLoadOptions{.force_conversion = force,
                                                 .quote_aware_split = size % 2 == 1});
    for (const char* path : {"@1/msg", "item_get_response/item/title", "@1/@1/@1", "@#0/@2", "@#1",
                             "@#3/@1", "@", "item_get_response/item/skus/@1/price"}) {
      document.GetText(path);
      document.ChildCount(path);
      document.GetAttribute(path, "x");
    }
  }
  return 0;
}

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/bytes.h"
#include "sandbox/catalogue.h"

namespace pelmora {

// What an item's record holds beyond the catalogue entry, derived from the seed and the item
// number, so a test can know what the answer lists without parsing it.
struct ItemDetailShape {
  bool declared_gbk = false;  // answer declared "GBK" and encoded so; UTF-8 otherwise
  bool title_in_cdata = false;
  std::size_t sku_count = 0;
  std::size_t main_picture_count = 0;
  std::size_t property_picture_count = 0;
  std::size_t description_picture_count = 0;  // src= and background= pictures of desc
  std::size_t wireless_picture_count = 0;
  bool has_food_security = false;
};

ItemDetailShape DetailShape(std::uint64_t seed, const CatalogueItem& item);

// The item_get_response of `item`; its picture addresses start with `picture_base`
// ("http://127.0.0.1:PORT"). `title_suffix` follows the title.
Bytes ItemAnswer(std::uint64_t seed, const CatalogueItem& item, std::string_view picture_base,
                 std::string_view title_suffix = {});

// The answers of the item numbers 5 to 9 (kHostileLocalFilesItem and the rest, sandbox.h), their
// pictures below `picture_base`; empty for any other number.
Bytes HostileContentAnswer(std::string_view item_id, std::string_view picture_base);

// An error_response as the platform writes one, declared UTF-8.
Bytes ErrorAnswer(int code, std::string_view msg, std::string_view sub_code,
                  std::string_view sub_msg);

// Text escaped for an XML text node: & < > " and ' as entity references.
std::string EscapeXml(std::string_view text);

}  // namespace pelmora

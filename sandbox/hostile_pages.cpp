/*
 * Makes result pages and item answers that strain a reader by size, by markup that does not close
 * or by raw noise. Four of the five search pages share one frame and differ in its body; page 5 is
 * bare noise. Nothing here depends on the clock or on earlier calls, so equal arguments give equal
 * bytes.
 */
#include "sandbox/hostile_pages.h"

#include <random>
#include <string>

#include "text/encoding.h"

namespace pelmora {
namespace {

constexpr std::size_t kHugeSize = 10 * 1024 * 1024;
constexpr std::size_t kManyLinks = 100000;

// The body sits between the sort bar and the page jump, and each framed page claims to be page 1
// of 5, whichever was asked for.
std::string Frame(std::string_view body) {
  return "<html><head><meta charset=\"gbk\"><title>hostile</title></head><body>\n"
         "共搜索到<span>0</span>个符合条件的商品。\n<span class=\"page-info\">1/" +
         std::to_string(kHostilePageCount) + "</span>\n排序\n" + std::string(body) +
         "\n到第</body></html>\n";
}

}  // namespace

Bytes HostileSearchPage(std::size_t page, std::string_view item_page_host) {
  switch (page) {
    case 2: {
      std::string filler;
      filler.reserve(kHugeSize);
      while (filler.size() < kHugeSize) filler += "<div class=\"filler\">填充内容 filler</div>\n";
      // The size is reached in UTF-8; GBK needs two bytes for each Chinese character instead of
      // three, so a 46-byte line is served as 42.
      return Utf8ToGbk(Frame(filler));
    }
    case 3: {
      std::string links;
      for (std::size_t i = 0; i < kManyLinks; ++i) {
        // These ids start above the catalogue's highest, 49999999999, so none names a real item.
        links += "<a class=\"item-name\" href=\"http://" + std::string(item_page_host) +
                 "/item.htm?id=" + std::to_string(90000000000ULL + i) +
                 "\" target=\"_blank\">link</a>\n";
      }
      return Utf8ToGbk(Frame(links));
    }
    case 4: {
      // Every anchor opens a pattern that never closes: lazy quantifiers over dot-all text try
      // every split of the rest of the page.
      std::string trap;
      for (int i = 0; i < 3000; ++i) trap += "<a class=\"item-name\" href=\"x id=y id=z ";
      return Utf8ToGbk(Frame(trap));
    }
    case 5:
      return NoiseBytes(64 * 1024, page);
    // Page 1, and also 0 or a number past 5.
    default:
      return Utf8ToGbk(Frame(""));
  }
}

Bytes BrokenXmlAnswer() {
  return "<?xml version=\"1.0\" encoding=\"utf-8\" ?><item_get_response><item><title>断掉的"
         "</titel><price>1.00</item></item_get_response";
}

Bytes UnclosedCdataAnswer() {
  return "<?xml version=\"1.0\" encoding=\"utf-8\" ?><item_get_response><item><title>"
         "<![CDATA[没有结尾的 CDATA </title></item></item_get_response>";
}

Bytes NoiseBytes(std::size_t size, std::uint64_t seed) {
  std::mt19937_64 random(seed);
  Bytes noise(size, '\0');
  // One draw decides on a forced zero, about one byte in four; otherwise a second draw supplies
  // the byte.
  for (char& byte : noise) byte = static_cast<char>(random() % 4 == 0 ? 0 : random() & 0xFF);
  return noise;
}

Bytes HugeAnswer() {
  std::string text;
  // The extra 256 bytes hold the last line's overshoot and the closing tags.
  text.reserve(kHugeSize + 256);
  text +=
      "<?xml version=\"1.0\" encoding=\"utf-8\" ?><item_get_response><item><title>巨大的回答"
      "</title><desc>";
  while (text.size() < kHugeSize) text += "&lt;p&gt;很长的描述 long description&lt;/p&gt;\r\n";
  return text + "</desc></item></item_get_response>";
}

}  // namespace pelmora

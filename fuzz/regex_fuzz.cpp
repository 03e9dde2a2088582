// libFuzzer target: any text searched with the description picture patterns, read back as the
// workers read it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "text/regex_helper.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const char* const kPatterns[] = {
      R"re(c=""http://(.*?)""(?=[>\s]))re",
      R"re(\<img\>http://(.*?)\<\/img\>)re",
      R"re(background=""http://(.*?)"")re",
  };
  const std::string text(reinterpret_cast<const char*>(data), size);
  pelmora::RegexHelper helper;
  for (const char* pattern : kPatterns) {
    if (!helper.Compile(pattern)) __builtin_trap();
    const int count = helper.Execute(text);
    if (count != helper.MatchCount()) __builtin_trap();
    for (int i = 1; i <= count; ++i) {
      if (helper.Match(i).size() < helper.SubMatch(i, 1).size()) __builtin_trap();
    }
  }
  return 0;
}

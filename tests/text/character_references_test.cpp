#include "text/character_references.h"

#include <gtest/gtest.h>

namespace pelmora {
namespace {

TEST(DecodeCharacterReferences, NamedAndNumberedOnce) {
  const struct {
    const char* text;
    const char* decoded;
  } cases[] = {
      {"买一送一&amp;赠品", "买一送一&赠品"},
      {"&lt;限量&gt;", "<限量>"},
      {"&quot;新款&quot; Rock&apos;n&apos;Roll", "\"新款\" Rock'n'Roll"},
      {"a&nbsp;b &yen;9 3&times;4", "a b ¥9 3×4"},
      {"&#38;&#x4E2D;&#X56FD;&#22269;", "&中国国"},
      {"&amp;lt;", "&lt;"},    // decoded once, not twice
      {"&#124;&#124;", "||"},  // what a reference makes is text like any other
      {"&#0;&#xD800;&#x110000;", "\uFFFD\uFFFD\uFFFD"},  // numbers that name no character
      {"&unknown; &amp &; &#; &#x; &#12a; a & b", "&unknown; &amp &; &#; &#x; &#12a; a & b"},
      {"&#00000000000000000038;", "&#00000000000000000038;"},  // too long to be a reference
      {"结尾&", "结尾&"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(DecodeCharacterReferences(c.text), c.decoded);
  }
}

}  // namespace
}  // namespace pelmora

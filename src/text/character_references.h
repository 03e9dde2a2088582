#pragma once

#include <string>
#include <string_view>

namespace pelmora {

// HTML character references made the characters they stand for, once: "&#NNN;", "&#xHHH;" and
// the named ones pages use in titles ("&amp;", "&lt;", "&quot;", "&nbsp;", ...). A number that
// names no character becomes U+FFFD; a name not known, or a reference without its ";", stays as
// it is written.
std::string DecodeCharacterReferences(std::string_view text);

}  // namespace pelmora

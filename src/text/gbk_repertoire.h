#pragma once

#include <string>
#include <string_view>

namespace pelmora {

// The same result as KeepGbkCharacters (what GBK cannot hold, and bytes that are not UTF-8,
// become "?"), from a table built once per process instead of two iconv passes per call: the
// XML reader runs every answer through it, and iconv would be most of its load time.
std::string KeepGbkRepertoire(std::string_view utf8);

}  // namespace pelmora

#pragma once

#include <string>

#include "base/bytes.h"

namespace pelmora {

// A fetched page as text the markers are searched in: every zero byte becomes a space first,
// then the bytes are decoded from GBK, or as UTF-8 when the page's head declares that.
std::string PageText(Bytes page);

}  // namespace pelmora

#pragma once

#include <string_view>

namespace pelmora {

// An http or https address with a host: what may be fetched over the web or handed to the
// browser. Letter case of the scheme does not matter.
bool IsWebAddress(std::string_view address);

}  // namespace pelmora

#include "text/web_address.h"

#include "text/text_cuts.h"

namespace pelmora {

bool IsWebAddress(std::string_view address) {
  const std::size_t separator = address.find("://");
  if (separator == std::string_view::npos) return false;
  const std::string scheme = ToLowerAscii(address.substr(0, separator));
  if (scheme != "http" && scheme != "https") return false;
  const std::string_view rest = address.substr(separator + 3);
  return !rest.empty() && rest.find_first_of("/?#") != 0;
}

}  // namespace pelmora

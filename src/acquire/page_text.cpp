#include "acquire/page_text.h"

#include <algorithm>

#include "text/encoding.h"

namespace pelmora {

std::string PageText(Bytes page) {
  std::replace(page.begin(), page.end(), '\0', ' ');
  return DecodePage(page);
}

}  // namespace pelmora

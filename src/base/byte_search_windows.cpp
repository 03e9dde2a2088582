#include <algorithm>
#include <functional>

#include "base/byte_search.h"

// The Windows C library has neither memmem nor memrchr.
namespace pelmora {

const char* FindBytes(const char* data, std::size_t size, const char* needle,
                      std::size_t needle_size) {
  if (needle_size == 0) return data;
  const char* end = data + size;
  const char* found =
      std::search(data, end, std::boyer_moore_horspool_searcher(needle, needle + needle_size));
  return found == end ? nullptr : found;
}

const char* FindLastByteIn(const char* data, std::size_t size, char c) {
  for (const char* at = data + size; at != data;) {
    if (*--at == c) return at;
  }
  return nullptr;
}

}  // namespace pelmora

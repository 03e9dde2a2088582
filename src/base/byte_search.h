#pragma once

#include <cstddef>

namespace pelmora {

// The first place where `needle` occurs in [data, data + size), or nullptr. glibc's memmem skips
// ahead by what it has seen instead of comparing at every first byte of the needle.
const char* FindBytes(const char* data, std::size_t size, const char* needle,
                      std::size_t needle_size);

// The last `c` in [data, data + size), or nullptr.
const char* FindLastByteIn(const char* data, std::size_t size, char c);

}  // namespace pelmora

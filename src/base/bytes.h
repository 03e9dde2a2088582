#pragma once

#include <string>

namespace pelmora {

// Raw bytes as they cross the wire or the disk (HTTP bodies, pictures, GBK files).
// Text inside the program is UTF-8 std::string; the alias marks where bytes are meant.
using Bytes = std::string;

}  // namespace pelmora

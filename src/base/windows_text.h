#pragma once

#include <string>
#include <string_view>

namespace pelmora {

// The program's UTF-8 text and the UTF-16 of Windows' wide functions, each into the other.
// Windows only.
std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);

}  // namespace pelmora

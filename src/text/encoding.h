#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/bytes.h"

namespace pelmora {

// The boundary between the GBK world outside (code page 936: files, pages, digests) and the
// UTF-8 text inside.

// Bytes that are not GBK become U+FFFD.
std::string GbkToUtf8(std::string_view gbk);

// Characters GBK cannot hold, and bytes that are not UTF-8, become "?".
Bytes Utf8ToGbk(std::string_view utf8);

// The text as it would come back from a trip through GBK (GbkToUtf8 of Utf8ToGbk): what GBK
// cannot hold, and bytes that are not UTF-8, become "?"; everything else stays as it is.
std::string KeepGbkCharacters(std::string_view utf8);

// Length of the well-formed UTF-8 sequence that starts at byte `at`: 1 to 4, or 0 when the bytes
// there are not one (a stray or missing continuation byte, an overlong form, a surrogate, beyond
// U+10FFFF) or `at` is past the end.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at);

// Appends the UTF-8 form of `code_point`, which must be a scalar value (no surrogate, at most
// U+10FFFF).
void AppendUtf8(std::string& out, char32_t code_point);

// Invalid UTF-8 sequences become U+FFFD; valid text is returned unchanged.
std::string SanitizeUtf8(std::string_view text);

// UTF-16LE (no byte-order mark) to UTF-8: unpaired surrogates and an odd last byte become
// U+FFFD.
std::string Utf16LeToUtf8(std::string_view bytes);
// UTF-8 to UTF-16LE (no byte-order mark); invalid sequences become U+FFFD first.
std::string Utf8ToUtf16Le(std::string_view utf8);

// A web page's body as text: read as UTF-8 when its head declares a UTF-8 charset, as GBK
// otherwise (the marketplace's own pages are GBK).
std::string DecodePage(std::string_view body);

}  // namespace pelmora

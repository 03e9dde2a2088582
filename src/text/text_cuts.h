#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pelmora {

// Cuts and searches over UTF-8 text. Positions are 1-based byte positions; letter case is
// folded for ASCII letters only, as the marketplace markers are ASCII.

// How a cut compares its markers with the text.
enum class LetterCase { kIgnore, kExact };

// The text between the first start marker and the end marker that follows it; "" when either
// is missing. "#引号" in a marker stands for one double quote. The end marker is searched in
// the remainder from `start_position` again, counted in the remainder.
std::string TextBetween(std::string_view text, std::string_view start_marker,
                        std::string_view end_marker, std::size_t start_position = 1,
                        LetterCase letter_case = LetterCase::kIgnore);

// Everything after the last occurrence of `marker`; "" when it does not occur.
std::string TextAfterLast(std::string_view text, std::string_view marker,
                          LetterCase letter_case = LetterCase::kExact);

// Exact-case cut used on Set-Cookie lines: an empty end marker takes the rest of the text, an
// empty start marker takes everything before the end marker.
std::string CookieBetween(std::string_view text, std::string_view start_marker,
                          std::string_view end_marker);

// Removes ASCII spaces and full-width spaces (U+3000) at both ends, nothing else.
std::string Trim(std::string_view text);

// Every occurrence, left to right, non-overlapping, exact case.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

// As ReplaceAll, with ASCII letter case ignored.
std::string ReplaceAllIgnoreCase(std::string_view text, std::string_view from, std::string_view to);

// Position (0-based) of `needle` in `text` at or after `from`, ASCII case ignored; npos if none.
std::size_t FindIgnoreCase(std::string_view text, std::string_view needle, std::size_t from = 0);

bool ContainsIgnoreCase(std::string_view text, std::string_view needle);

std::string ToLowerAscii(std::string_view text);
std::string ToUpperAscii(std::string_view text);

}  // namespace pelmora

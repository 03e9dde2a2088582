#pragma once

#include <string_view>

#include "text/pcre2_pattern.h"

namespace pelmora {

// A pattern in the Perl-like dialect the result pages are read with: letter case ignored, "."
// matching line breaks too, UTF-8 text, and a match limit far above what a real result page
// needs per match but low enough that a pattern backtracking over a hostile page gives up
// within milliseconds.
inline Pcre2Pattern PerlPattern(std::string_view pattern) {
  return Pcre2Pattern(
      pattern,
      PatternOptions{.ignore_case = true, .dot_matches_all = true, .match_limit = 1'000'000});
}

}  // namespace pelmora

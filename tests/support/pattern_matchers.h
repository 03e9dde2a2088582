#pragma once

#include <gmock/gmock.h>

#include <string>

#include "text/pcre2_pattern.h"

namespace pelmora::testing {

// Whether the whole text matches the PCRE2 pattern, case as written and "." across line breaks.
// In place of gmock's MatchesRegex, whose syntax is POSIX's on Linux and a much smaller one of
// GoogleTest's own on Windows, which has no POSIX regular expressions.
MATCHER_P(MatchesPattern, pattern, "matches the pattern " + std::string(pattern)) {
  Pcre2Pattern whole("^(?:" + std::string(pattern) + ")\\z",
                     PatternOptions{.ignore_case = false, .dot_matches_all = true});
  return whole.valid() && !whole.FindAll(arg, 1).empty();
}

}  // namespace pelmora::testing

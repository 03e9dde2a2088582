#pragma once

#include <optional>
#include <string>
#include <vector>

#include "text/pcre2_pattern.h"

namespace pelmora {

struct RegexOptions {
  bool ignore_case = true;
  bool multiline = true;  // "^" and "$" also at line feeds
  bool global = true;     // every match, not only the first
};

// Finds every match of a pattern in UTF-8 text, in the ECMAScript-like dialect the picture
// passes are written in: lazy quantifiers, lookahead, "." not matching a line feed, "^" and "$"
// at line breaks when multiline, and letter case ignored by default.
//
// A helper keeps its compiled pattern across searches, so a thread compiles each pattern once
// and reuses it; the matches of the last search live in the helper, so it is not shared.
class RegexHelper {
 public:
  RegexHelper() = default;
  RegexHelper(const RegexHelper&) = delete;
  RegexHelper& operator=(const RegexHelper&) = delete;

  // False when the pattern does not compile; the helper then has no expression and finds nothing.
  // Either way the previous matches are gone.
  bool Compile(const std::string& pattern, const RegexOptions& options = {});

  // Searches the text and remembers the matches; returns their number. A search that runs into
  // the match limit (a hostile text) ends with the matches found before it.
  int Execute(const std::string& text);

  int MatchCount() const;
  std::string Match(int index) const;                            // 1-based whole match
  std::string SubMatch(int match_index, int group_index) const;  // 1-based; "" when absent

 private:
  std::optional<Pcre2Pattern> pattern_;
  bool global_ = true;
  std::vector<RegexMatch> matches_;
};

}  // namespace pelmora

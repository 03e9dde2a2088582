#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pelmora {

// One match: the whole match first, then each group ("" for a group that captured nothing).
using RegexMatch = std::vector<std::string>;

struct PatternOptions {
  bool ignore_case = true;
  bool multiline = false;        // "^" and "$" also at line feeds
  bool dot_matches_all = false;  // "." crosses line breaks too
  // The ECMAScript reading: only a line feed ends a line, \uHHHH escapes, [] and [^], an unset
  // group referred back to matches nothing, "$" without multiline only at the very end.
  bool ecmascript = false;
  std::uint32_t match_limit = 5'000'000;
};

// A compiled PCRE2 pattern over UTF-8 text, with the JIT where the machine has it. Bytes that
// are not UTF-8 are read as replacement characters. A search that runs into the match limit (a
// hostile text) ends with the matches found before it.
//
// Searching uses the pattern's own match data, so one pattern is not shared between threads.
class Pcre2Pattern {
 public:
  Pcre2Pattern(std::string_view pattern, const PatternOptions& options);
  ~Pcre2Pattern();
  Pcre2Pattern(Pcre2Pattern&&) noexcept;
  Pcre2Pattern& operator=(Pcre2Pattern&&) noexcept;

  // False when the pattern did not compile; such a pattern finds nothing.
  bool valid() const { return expression_ != nullptr; }

  // Non-overlapping matches from left to right; at most `max_matches` of them unless it is 0.
  std::vector<RegexMatch> FindAll(std::string_view text, std::size_t max_matches = 0);

 private:
  struct Expression;
  std::unique_ptr<Expression> expression_;
};

}  // namespace pelmora

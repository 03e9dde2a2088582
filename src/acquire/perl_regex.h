#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pelmora {

// One match: the whole match first, then each group ("" for a group that captured nothing).
using RegexMatch = std::vector<std::string>;

// A pattern in the Perl-like dialect the result pages are read with: letter case ignored, "."
// matching line breaks too, UTF-8 text. A match limit keeps a hostile page from holding the
// caller: a search that runs into it ends with the matches found before.
//
// Each page reader owns its expressions; one expression is not shared between threads.
class PerlRegex {
 public:
  explicit PerlRegex(std::string_view pattern);
  ~PerlRegex();
  PerlRegex(PerlRegex&&) noexcept;
  PerlRegex& operator=(PerlRegex&&) noexcept;

  // False when the pattern did not compile; such an expression finds nothing.
  bool valid() const;

  // Every non-overlapping match, left to right.
  std::vector<RegexMatch> FindAll(std::string_view text);

 private:
  struct Expression;
  std::unique_ptr<Expression> expression_;
};

}  // namespace pelmora

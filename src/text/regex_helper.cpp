#include "text/regex_helper.h"

namespace pelmora {
namespace {

// Enough for any description we meet, small enough that a pattern which backtracks without end
// over a hostile text gives up within a fraction of a second.
constexpr uint32_t kMatchLimit = 5'000'000;

}  // namespace

bool RegexHelper::Compile(const std::string& pattern, const RegexOptions& options) {
  matches_.clear();
  pattern_.emplace(pattern, PatternOptions{.ignore_case = options.ignore_case,
                                           .multiline = options.multiline,
                                           .ecmascript = true,
                                           .match_limit = kMatchLimit});
  global_ = options.global;
  if (pattern_->valid()) return true;
  pattern_.reset();
  return false;
}

int RegexHelper::Execute(const std::string& text) {
  matches_.clear();
  if (pattern_) matches_ = pattern_->FindAll(text, global_ ? 0 : 1);
  return MatchCount();
}

int RegexHelper::MatchCount() const { return static_cast<int>(matches_.size()); }

std::string RegexHelper::Match(int index) const { return SubMatch(index, 0); }

std::string RegexHelper::SubMatch(int match_index, int group_index) const {
  if (match_index < 1 || match_index > MatchCount() || group_index < 0) return {};
  const RegexMatch& groups = matches_[static_cast<std::size_t>(match_index - 1)];
  if (static_cast<std::size_t>(group_index) >= groups.size()) return {};
  return groups[static_cast<std::size_t>(group_index)];
}

}  // namespace pelmora

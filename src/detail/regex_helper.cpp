#include "detail/regex_helper.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <string_view>

#include "net/encoding.h"

namespace pelmora {
namespace {

// Enough for any description we meet, small enough that a pattern which backtracks without end
// over a hostile text gives up within a fraction of a second.
constexpr uint32_t kMatchLimit = 5'000'000;
constexpr uint32_t kDepthLimit = 100'000;
constexpr PCRE2_SIZE kJitStackStart = 32 * 1024;
constexpr PCRE2_SIZE kJitStackMax = 1024 * 1024;

struct CodeFree {
  void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct MatchDataFree {
  void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};
struct MatchContextFree {
  void operator()(pcre2_match_context* context) const { pcre2_match_context_free(context); }
};
struct CompileContextFree {
  void operator()(pcre2_compile_context* context) const { pcre2_compile_context_free(context); }
};
struct JitStackFree {
  void operator()(pcre2_jit_stack* stack) const { pcre2_jit_stack_free(stack); }
};

bool IsUtfError(int code) {
  return code <= PCRE2_ERROR_UTF8_ERR1 && code >= PCRE2_ERROR_UTF8_ERR21;
}

// The next character boundary after `offset`, so an empty match moves the search on by one
// character, as the ECMAScript engines do.
std::size_t NextCharacter(std::string_view text, std::size_t offset) {
  ++offset;
  while (offset < text.size() && (static_cast<unsigned char>(text[offset]) & 0xC0) == 0x80)
    ++offset;
  return offset;
}

}  // namespace

struct RegexHelper::Expression {
  std::unique_ptr<pcre2_code, CodeFree> code;
  std::unique_ptr<pcre2_match_data, MatchDataFree> match_data;
  std::unique_ptr<pcre2_match_context, MatchContextFree> match_context;
  std::unique_ptr<pcre2_jit_stack, JitStackFree> jit_stack;
  uint32_t group_count = 0;
  bool global = true;
};

RegexHelper::RegexHelper() = default;
RegexHelper::~RegexHelper() = default;

bool RegexHelper::Compile(const std::string& pattern, bool ignore_case, bool multiline,
                          bool global) {
  expression_.reset();
  matches_.clear();

  std::unique_ptr<pcre2_compile_context, CompileContextFree> compile_context(
      pcre2_compile_context_create(nullptr));
  if (!compile_context) return false;
  // Only a line feed ends a line: "." stops there and nowhere else.
  pcre2_set_newline(compile_context.get(), PCRE2_NEWLINE_LF);

  // The ECMAScript-like reading: \uHHHH escapes, [] and [^], an unset group referred back to
  // matches nothing, "$" without multiline only at the very end.
  uint32_t options = PCRE2_UTF | PCRE2_NEVER_BACKSLASH_C | PCRE2_ALT_BSUX |
                     PCRE2_ALLOW_EMPTY_CLASS | PCRE2_MATCH_UNSET_BACKREF | PCRE2_DOLLAR_ENDONLY;
  if (ignore_case) options |= PCRE2_CASELESS;
  if (multiline) options |= PCRE2_MULTILINE;

  int error = 0;
  PCRE2_SIZE error_offset = 0;
  auto expression = std::make_unique<Expression>();
  expression->code.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                       options, &error, &error_offset, compile_context.get()));
  if (!expression->code) return false;
  pcre2_pattern_info(expression->code.get(), PCRE2_INFO_CAPTURECOUNT, &expression->group_count);
  expression->match_data.reset(
      pcre2_match_data_create_from_pattern(expression->code.get(), nullptr));
  expression->match_context.reset(pcre2_match_context_create(nullptr));
  if (!expression->match_data || !expression->match_context) return false;
  pcre2_set_match_limit(expression->match_context.get(), kMatchLimit);
  pcre2_set_depth_limit(expression->match_context.get(), kDepthLimit);
  // Without the JIT the interpreter does the same work, only slower.
  if (pcre2_jit_compile(expression->code.get(), PCRE2_JIT_COMPLETE) == 0) {
    expression->jit_stack.reset(pcre2_jit_stack_create(kJitStackStart, kJitStackMax, nullptr));
    if (expression->jit_stack) {
      pcre2_jit_stack_assign(expression->match_context.get(), nullptr, expression->jit_stack.get());
    }
  }
  expression->global = global;
  expression_ = std::move(expression);
  return true;
}

int RegexHelper::Execute(const std::string& text) {
  matches_.clear();
  if (!expression_) return 0;

  std::string sanitized;
  std::string_view subject = text;
  // The first call checks the whole text once; later calls need not check it again.
  uint32_t options = 0;
  std::size_t offset = 0;
  while (offset <= subject.size()) {
    const int result = pcre2_match(
        expression_->code.get(), reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(),
        offset, options, expression_->match_data.get(), expression_->match_context.get());
    if (IsUtfError(result) && sanitized.empty()) {
      sanitized = SanitizeUtf8(text);
      subject = sanitized;
      continue;
    }
    // No further match, or a limit reached: the matches so far stand.
    if (result < 0) break;
    options = PCRE2_NO_UTF_CHECK;

    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(expression_->match_data.get());
    std::vector<std::string>& groups = matches_.emplace_back();
    groups.reserve(expression_->group_count + 1);
    for (uint32_t group = 0; group <= expression_->group_count; ++group) {
      const PCRE2_SIZE begin = ovector[2 * group];
      const PCRE2_SIZE end = ovector[2 * group + 1];
      if (static_cast<int>(group) >= result || begin == PCRE2_UNSET) {
        groups.emplace_back();
      } else {
        groups.emplace_back(subject.substr(begin, end - begin));
      }
    }
    if (!expression_->global) break;
    offset = ovector[1] == ovector[0] ? NextCharacter(subject, ovector[1]) : ovector[1];
  }
  return MatchCount();
}

int RegexHelper::MatchCount() const { return static_cast<int>(matches_.size()); }

std::string RegexHelper::Match(int index) const { return SubMatch(index, 0); }

std::string RegexHelper::SubMatch(int match_index, int group_index) const {
  if (match_index < 1 || match_index > MatchCount() || group_index < 0) return {};
  const std::vector<std::string>& groups = matches_[static_cast<std::size_t>(match_index - 1)];
  if (static_cast<std::size_t>(group_index) >= groups.size()) return {};
  return groups[static_cast<std::size_t>(group_index)];
}

}  // namespace pelmora

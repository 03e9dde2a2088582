#include "text/pcre2_pattern.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>

#include "text/encoding.h"

namespace pelmora {
namespace {

constexpr uint32_t kDepthLimit = 100'000;
constexpr PCRE2_SIZE kJitStackStart = PCRE2_SIZE{32} * 1024;
constexpr PCRE2_SIZE kJitStackMax = PCRE2_SIZE{1024} * 1024;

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

// After an empty match the search goes on at the next character, never inside one.
std::size_t NextCharacter(std::string_view text, std::size_t offset) {
  return offset + std::max<std::size_t>(1, Utf8SequenceLength(text, offset));
}

uint32_t CompileOptions(const PatternOptions& options) {
  uint32_t flags = PCRE2_UTF | PCRE2_NEVER_BACKSLASH_C;
  if (options.ignore_case) flags |= PCRE2_CASELESS;
  if (options.multiline) flags |= PCRE2_MULTILINE;
  if (options.dot_matches_all) flags |= PCRE2_DOTALL;
  if (options.ecmascript) {
    flags |=
        PCRE2_ALT_BSUX | PCRE2_ALLOW_EMPTY_CLASS | PCRE2_MATCH_UNSET_BACKREF | PCRE2_DOLLAR_ENDONLY;
  }
  return flags;
}

}  // namespace

struct Pcre2Pattern::Expression {
  std::unique_ptr<pcre2_code, CodeFree> code;
  std::unique_ptr<pcre2_match_data, MatchDataFree> match_data;
  std::unique_ptr<pcre2_match_context, MatchContextFree> match_context;
  std::unique_ptr<pcre2_jit_stack, JitStackFree> jit_stack;
  uint32_t group_count = 0;
};

Pcre2Pattern::Pcre2Pattern(std::string_view pattern, const PatternOptions& options) {
  std::unique_ptr<pcre2_compile_context, CompileContextFree> compile_context(
      pcre2_compile_context_create(nullptr));
  if (!compile_context) return;
  if (options.ecmascript) pcre2_set_newline(compile_context.get(), PCRE2_NEWLINE_LF);

  int error = 0;
  PCRE2_SIZE error_offset = 0;
  auto expression = std::make_unique<Expression>();
  expression->code.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                       CompileOptions(options), &error, &error_offset,
                                       compile_context.get()));
  if (!expression->code) return;
  pcre2_pattern_info(expression->code.get(), PCRE2_INFO_CAPTURECOUNT, &expression->group_count);
  expression->match_data.reset(
      pcre2_match_data_create_from_pattern(expression->code.get(), nullptr));
  expression->match_context.reset(pcre2_match_context_create(nullptr));
  if (!expression->match_data || !expression->match_context) return;
  pcre2_set_match_limit(expression->match_context.get(), options.match_limit);
  pcre2_set_depth_limit(expression->match_context.get(), kDepthLimit);
  // Without the JIT the interpreter finds the same matches, only slower.
  if (pcre2_jit_compile(expression->code.get(), PCRE2_JIT_COMPLETE) == 0) {
    expression->jit_stack.reset(pcre2_jit_stack_create(kJitStackStart, kJitStackMax, nullptr));
    if (expression->jit_stack) {
      pcre2_jit_stack_assign(expression->match_context.get(), nullptr, expression->jit_stack.get());
    }
  }
  expression_ = std::move(expression);
}

Pcre2Pattern::~Pcre2Pattern() = default;
Pcre2Pattern::Pcre2Pattern(Pcre2Pattern&&) noexcept = default;
Pcre2Pattern& Pcre2Pattern::operator=(Pcre2Pattern&&) noexcept = default;

std::vector<RegexMatch> Pcre2Pattern::FindAll(std::string_view text, std::size_t max_matches) {
  std::vector<RegexMatch> matches;
  if (!expression_) return matches;

  std::string sanitized;
  std::string_view subject = text;
  // The first call checks the whole subject once; the later ones need not check it again.
  uint32_t options = 0;
  std::size_t offset = 0;
  while (offset <= subject.size() && (max_matches == 0 || matches.size() < max_matches)) {
    const int result = pcre2_match(
        expression_->code.get(), reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(),
        offset, options, expression_->match_data.get(), expression_->match_context.get());
    if (IsUtfError(result) && sanitized.empty() && options == 0) {
      sanitized = SanitizeUtf8(text);
      subject = sanitized;
      continue;
    }
    // No further match, or a limit reached: the matches so far stand.
    if (result < 0) break;
    options = PCRE2_NO_UTF_CHECK;

    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(expression_->match_data.get());
    RegexMatch& groups = matches.emplace_back();
    groups.reserve(expression_->group_count + 1);
    for (std::size_t group = 0; group <= expression_->group_count; ++group) {
      const PCRE2_SIZE begin = ovector[2 * group];
      const PCRE2_SIZE end = ovector[2 * group + 1];
      if (static_cast<int>(group) >= result || begin == PCRE2_UNSET) {
        groups.emplace_back();
      } else {
        groups.emplace_back(subject.substr(begin, end - begin));
      }
    }
    offset = ovector[1] == ovector[0] ? NextCharacter(subject, ovector[1]) : ovector[1];
  }
  return matches;
}

}  // namespace pelmora

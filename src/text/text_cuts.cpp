#include "text/text_cuts.h"

#include <algorithm>
#include <cstring>

namespace pelmora {
namespace {

constexpr std::string_view kQuoteToken = "#引号";
constexpr std::string_view kFullWidthSpace = "\u3000";

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::size_t Find(std::string_view text, std::string_view needle, std::size_t from,
                 LetterCase letter_case) {
  return letter_case == LetterCase::kExact ? text.find(needle, from)
                                           : FindIgnoreCase(text, needle, from);
}

template <typename Finder>
std::string ReplaceEach(std::string_view text, std::string_view from, std::string_view to,
                        Finder find) {
  if (from.empty()) return std::string(text);
  std::string result;
  result.reserve(text.size());
  std::size_t done = 0;
  for (std::size_t at = find(text, from, 0); at != std::string_view::npos;
       at = find(text, from, done)) {
    result.append(text.substr(done, at - done)).append(to);
    done = at + from.size();
  }
  result.append(text.substr(done));
  return result;
}

}  // namespace

std::string TextBetween(std::string_view text, std::string_view start_marker,
                        std::string_view end_marker, std::size_t start_position,
                        LetterCase letter_case) {
  const std::string start = ReplaceAll(start_marker, kQuoteToken, "\"");
  const std::string end = ReplaceAll(end_marker, kQuoteToken, "\"");
  const std::size_t from = start_position > 0 ? start_position - 1 : 0;
  if (from > text.size()) return "";
  const std::size_t start_at = Find(text, start, from, letter_case);
  if (start_at == std::string_view::npos) return "";
  const std::string_view remainder = text.substr(start_at + start.size());
  if (from > remainder.size()) return "";
  const std::size_t end_at = Find(remainder, end, from, letter_case);
  if (end_at == std::string_view::npos) return "";
  return std::string(remainder.substr(0, end_at));
}

std::string TextAfterLast(std::string_view text, std::string_view marker, LetterCase letter_case) {
  if (marker.empty() || marker.size() > text.size()) return "";
  std::size_t at = std::string_view::npos;
  if (letter_case == LetterCase::kIgnore) {
    const std::string lowered = ToLowerAscii(text);
    at = std::string_view(lowered).rfind(ToLowerAscii(marker));
  } else {
    at = text.rfind(marker);
  }
  if (at == std::string_view::npos) return "";
  return std::string(text.substr(at + marker.size()));
}

std::string CookieBetween(std::string_view text, std::string_view start_marker,
                          std::string_view end_marker) {
  if (end_marker.empty()) {
    const std::size_t start_at = text.find(start_marker);
    if (start_at == std::string_view::npos) return "";
    return std::string(text.substr(start_at + start_marker.size()));
  }
  if (start_marker.empty()) {
    const std::size_t end_at = text.find(end_marker);
    if (end_at == std::string_view::npos) return "";
    return std::string(text.substr(0, end_at));
  }
  const std::size_t start_at = text.find(start_marker);
  if (start_at == std::string_view::npos) return "";
  const std::size_t value_at = start_at + start_marker.size();
  const std::size_t end_at = text.find(end_marker, value_at);
  if (end_at == std::string_view::npos) return "";
  return std::string(text.substr(value_at, end_at - value_at));
}

std::string Trim(std::string_view text) {
  for (;;) {
    if (text.starts_with(' ')) {
      text.remove_prefix(1);
    } else if (text.starts_with(kFullWidthSpace)) {
      text.remove_prefix(kFullWidthSpace.size());
    } else {
      break;
    }
  }
  for (;;) {
    if (text.ends_with(' ')) {
      text.remove_suffix(1);
    } else if (text.ends_with(kFullWidthSpace)) {
      text.remove_suffix(kFullWidthSpace.size());
    } else {
      break;
    }
  }
  return std::string(text);
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  return ReplaceEach(text, from, to, [](std::string_view t, std::string_view n, std::size_t at) {
    return t.find(n, at);
  });
}

std::string ReplaceAllIgnoreCase(std::string_view text, std::string_view from,
                                 std::string_view to) {
  return ReplaceEach(text, from, to, [](std::string_view t, std::string_view n, std::size_t at) {
    return FindIgnoreCase(t, n, at);
  });
}

std::size_t FindIgnoreCase(std::string_view text, std::string_view needle, std::size_t from) {
  if (from > text.size()) return std::string_view::npos;
  if (needle.empty()) return from;
  if (needle.size() > text.size() - from) return std::string_view::npos;
  // Candidates are found by their first byte in either case with memchr, many times faster than
  // comparing at every position; a description is searched once for each of its pictures.
  const char lower = LowerAscii(needle.front());
  const char upper = UpperAscii(needle.front());
  const std::string_view rest = needle.substr(1);
  const char* const end = text.data() + (text.size() - needle.size()) + 1;  // past the last start
  const auto next = [end](char c, const char* from_here) -> const char* {
    if (from_here >= end) return nullptr;
    return static_cast<const char*>(
        std::memchr(from_here, c, static_cast<std::size_t>(end - from_here)));
  };
  const auto rest_matches = [&rest](const char* start) {
    for (std::size_t i = 0; i < rest.size(); ++i) {
      if (LowerAscii(start[1 + i]) != LowerAscii(rest[i])) return false;
    }
    return true;
  };
  const char* lower_next = next(lower, text.data() + from);
  const char* upper_next = lower == upper ? nullptr : next(upper, text.data() + from);
  while (lower_next != nullptr || upper_next != nullptr) {
    const bool take_lower =
        upper_next == nullptr || (lower_next != nullptr && lower_next < upper_next);
    const char* const candidate = take_lower ? lower_next : upper_next;
    if (rest_matches(candidate)) return static_cast<std::size_t>(candidate - text.data());
    if (take_lower) {
      lower_next = next(lower, candidate + 1);
    } else {
      upper_next = next(upper, candidate + 1);
    }
  }
  return std::string_view::npos;
}

bool ContainsIgnoreCase(std::string_view text, std::string_view needle) {
  return FindIgnoreCase(text, needle) != std::string_view::npos;
}

std::string ToLowerAscii(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(), LowerAscii);
  return result;
}

std::string ToUpperAscii(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(), UpperAscii);
  return result;
}

}  // namespace pelmora

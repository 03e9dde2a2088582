#include "text/number_text.h"

#include <array>
#include <charconv>
#include <optional>
#include <string>
#include <system_error>

namespace pelmora {
namespace {

bool IsCSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A number as NumberText writes it: its significant digits and where the decimal point falls
// among them (before digit `point`; it may lie outside the digits).
struct DecimalDigits {
  bool negative = false;
  std::string digits;
  int point = 0;
};

std::optional<DecimalDigits> ReadDecimalDigits(std::string_view text) {
  DecimalDigits number;
  std::size_t at = 0;
  if (at < text.size() && text[at] == '-') {
    number.negative = true;
    ++at;
  }
  for (; at < text.size() && IsDigit(text[at]); ++at) number.digits += text[at];
  number.point = static_cast<int>(number.digits.size());
  if (at < text.size() && text[at] == '.') {
    for (++at; at < text.size() && IsDigit(text[at]); ++at) number.digits += text[at];
  }
  if (number.digits.empty()) return std::nullopt;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && text[at] == '+') ++at;
    int exponent = 0;
    const auto [end, error] =
        std::from_chars(text.data() + at, text.data() + text.size(), exponent);
    if (error != std::errc()) return std::nullopt;
    at = static_cast<std::size_t>(end - text.data());
    number.point += exponent;
  }
  if (at != text.size()) return std::nullopt;
  return number;
}

}  // namespace

double LeadingNumber(std::string_view text) {
  std::size_t position = 0;
  while (position < text.size() && IsCSpace(text[position])) ++position;
  bool negative = false;
  if (position < text.size() && (text[position] == '+' || text[position] == '-')) {
    negative = text[position] == '-';
    ++position;
  }
  const std::string_view rest = text.substr(position);
  const bool starts_number = (!rest.empty() && IsDigit(rest[0])) ||
                             (rest.size() > 1 && rest[0] == '.' && IsDigit(rest[1]));
  if (!starts_number) return 0;
  double value = 0;
  // std::from_chars is locale-independent and stops where strtod would.
  const auto [end, error] =
      std::from_chars(rest.data(), rest.data() + rest.size(), value, std::chars_format::general);
  if (error != std::errc()) return 0;
  return negative ? -value : value;
}

std::string NumberText(double value) {
  std::array<char, 64> buffer{};
  // 64 characters hold every "%.13g" form, so the conversion cannot run out of room.
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                    std::chars_format::general, 13);
  return std::string(buffer.data(), result.ptr);
}

std::string RoundedNumberText(std::string_view number_text, int decimals) {
  std::optional<DecimalDigits> number = ReadDecimalDigits(number_text);
  if (!number) return std::string(number_text);
  std::string& digits = number->digits;
  if (static_cast<int>(digits.size()) - number->point <= decimals) return std::string(number_text);
  if (number->point < 0) {
    digits.insert(0, static_cast<std::size_t>(-number->point), '0');
    number->point = 0;
  }
  const std::size_t kept = static_cast<std::size_t>(number->point + decimals);
  const bool round_up = digits[kept] >= '5';
  digits.resize(kept);
  if (round_up) {
    std::size_t at = kept;
    while (at > 0 && digits[at - 1] == '9') digits[--at] = '0';
    if (at == 0) {
      digits.insert(digits.begin(), '1');
      ++number->point;
    } else {
      ++digits[at - 1];
    }
  }
  if (digits.find_first_not_of('0') == std::string::npos) return "0";
  // At most 13 significant digits, so the nearest double writes them back exactly.
  std::string plain = number->negative ? "-" : "";
  plain += digits.substr(0, static_cast<std::size_t>(number->point));
  if (number->point == 0) plain += "0";
  if (decimals > 0) plain += "." + digits.substr(static_cast<std::size_t>(number->point));
  return NumberText(LeadingNumber(plain));
}

}  // namespace pelmora

#include "package/record_number.h"

#include <array>
#include <charconv>
#include <system_error>

namespace pelmora {
namespace {

bool IsCSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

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

}  // namespace pelmora

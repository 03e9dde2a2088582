#include "package/job_options_check.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "package/messages.h"

namespace pelmora {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The white space strtod skips, so the record reads the same number the check accepted.
bool IsCSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

std::optional<double> PricePercentValue(std::string_view text) {
  while (!text.empty() && IsCSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsCSpace(text.back())) text.remove_suffix(1);
  bool has_digit = false;
  bool has_point = false;
  for (const char c : text) {
    if (IsDigit(c)) {
      has_digit = true;
    } else if (c == '.' && !has_point) {
      has_point = true;
    } else {
      return std::nullopt;
    }
  }
  if (!has_digit) return std::nullopt;
  double value = 0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (!std::isfinite(value) || value <= 0) return std::nullopt;
  return value;
}

bool IsStockCount(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (!IsDigit(c)) return false;
  }
  return true;
}

std::optional<std::string_view> OptionsRefusal(const SettingsControls& controls) {
  if (controls.price_adjust && !PricePercentValue(controls.price_percent)) {
    return package_text::kBadPricePercent;
  }
  if (controls.stock_uniform && !IsStockCount(controls.stock_value)) {
    return package_text::kBadStockValue;
  }
  return std::nullopt;
}

}  // namespace pelmora

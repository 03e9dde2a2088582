#pragma once

#include <string>
#include <string_view>

namespace pelmora {

// The leading decimal number of `text` as strtod reads it in the "C" locale (leading white
// space, a sign, digits, a fraction, an exponent); 0 when the text does not start with one or
// the number is out of range. Hexadecimal, infinities and NaN are not numbers here.
double LeadingNumber(std::string_view text);

// `value` as printf's "%.13g" writes it in the "C" locale: 15 is "15", 8.91 is "8.91".
std::string NumberText(double value);

// The number `number_text` (a NumberText result) writes, rounded half away from zero to
// `decimals` places on its decimal digits as written, not on the nearest double (so "2.675" at
// 2 gives "2.68"), and written as NumberText writes it. A text with no more places than that,
// or that is not such a number, comes back unchanged.
std::string RoundedNumberText(std::string_view number_text, int decimals);

}  // namespace pelmora

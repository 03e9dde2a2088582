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

}  // namespace pelmora

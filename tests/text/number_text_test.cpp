/*
 * Pins down how numbers are read from the start of a text, written as text, and rounded in their
 * written form. Each test runs a table of inputs through one function, and a failure message names
 * the input.
 */
#include "text/number_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pelmora {
namespace {

TEST(RecordNumberTest, LeadingNumberReadsLikeStrtod) {
  struct Case {
    std::string text;
    double expected;
  };
  // Reading stops where the number does: an exponent without digits is dropped, so "1e+" gives 1.
  // Words such as "inf", an overflowing "1e999" and a text behind a full-width space all give 0.
  const std::vector<Case> cases = {
      {"12.50", 12.5}, {"  7 pieces", 7}, {"\t\r\n3", 3}, {"-3.5", -3.5}, {"+2", 2},  {".5", 0.5},
      {"5.", 5},       {"1e3", 1000},     {"2E-2", 0.02}, {"1e", 1},      {"1e+", 1}, {"12,5", 12},
      {"9.9元", 9.9},  {"", 0},           {"abc", 0},     {"-", 0},       {".", 0},   {"-.", 0},
      {"0x10", 0},     {"inf", 0},        {"nan", 0},     {"1e999", 0},   {"　5", 0}, {"+-1", 0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(LeadingNumber(c.text), c.expected) << "\"" << c.text << "\"";
  }
}

TEST(RecordNumberTest, NumberTextWritesThirteenSignificantDigits) {
  struct Case {
    double value;
    std::string expected;
  };
  // Trailing zeros are dropped, so 0.30000000000000004 comes out as "0.3". Thirteen digits before
  // the point still fit; a fourteenth switches to an exponent and is rounded away.
  const std::vector<Case> cases = {
      {15, "15"},
      {9.9 * 90 / 100, "8.91"},
      {0.1 + 0.2, "0.3"},
      {1.0 / 3, "0.3333333333333"},
      {2.0 / 3, "0.6666666666667"},
      {0, "0"},
      {-4.25, "-4.25"},
      {0.0001, "0.0001"},
      {0.00001, "1e-05"},
      {1234567890123.0, "1234567890123"},
      {12345678901234.0, "1.234567890123e+13"},
  };
  for (const Case& c : cases) EXPECT_EQ(NumberText(c.value), c.expected) << c.value;
}

TEST(RecordNumberTest, RoundedNumberTextRoundsTheWrittenDigitsHalfAwayFromZero) {
  struct Case {
    std::string text;
    int decimals;
    std::string expected;
  };
  // Rounding works on the decimal digits, so "2.675" gives "2.68" where its double would give
  // 2.67. A result of zero loses its minus sign, and "5e-07" at six decimals rounds up to
  // 0.000001, written "1e-06". "inf" and the empty text come back unchanged.
  const std::vector<Case> cases = {
      {"2.675", 2, "2.68"},  // the nearest double lies below 2.675
      {"8.91", 1, "8.9"},
      {"8.95", 1, "9"},
      {"15", 2, "15"},
      {"15", 0, "15"},
      {"2.5", 0, "3"},
      {"0.5", 0, "1"},
      {"0.4", 0, "0"},
      {"-2.675", 2, "-2.68"},
      {"-0.004", 2, "0"},
      {"9.999", 2, "10"},
      {"99.96", 1, "100"},
      {"0.3333333333333", 6, "0.333333"},
      {"0.6666666666667", 6, "0.666667"},
      {"1.25", 6, "1.25"},
      {"1e-05", 2, "0"},
      {"5e-07", 6, "1e-06"},
      {"1.234567890123e+13", 0, "1.234567890123e+13"},
      {"inf", 2, "inf"},
      {"", 2, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RoundedNumberText(c.text, c.decimals), c.expected) << c.text << " at " << c.decimals;
  }
}

}  // namespace
}  // namespace pelmora

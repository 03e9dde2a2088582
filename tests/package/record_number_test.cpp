#include "package/record_number.h"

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

}  // namespace
}  // namespace pelmora

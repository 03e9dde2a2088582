/*
 * Checks which price and stock options a job accepts and which message it gives when it refuses
 * them. Tables of texts go through the two single-value checks, and each accepted percentage is
 * also read with LeadingNumber, so that the check and the later reading cannot drift apart. The
 * last test takes one set of controls through a chain of edits, so its steps depend on their
 * order.
 */
#include "package/job_options_check.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "text/number_text.h"

namespace pelmora {
namespace {

TEST(JobOptionsCheckTest, PricePercentIsAPlainNumberAboveZero) {
  struct Case {
    std::string text;
    // Empty means the text must be refused.
    std::optional<double> value;
  };
  const std::vector<Case> cases = {
      {"90", 90},
      {"12.5", 12.5},
      {"100.", 100},
      {".5", 0.5},
      {" 120\t", 120},  // what the record's number reading skips
      {"007", 7},
      {"", std::nullopt},
      {"abc", std::nullopt},
      {"0", std::nullopt},
      {"0.000", std::nullopt},
      {"-5", std::nullopt},
      {"+5", std::nullopt},
      {"1e308", std::nullopt},  // would write "inf" for every price
      {"1e2", std::nullopt},
      {"inf", std::nullopt},
      {"nan", std::nullopt},
      {"90%", std::nullopt},
      {"9 0", std::nullopt},
      {"1.2.3", std::nullopt},
      {".", std::nullopt},
      {"\u3000"
       "90",
       std::nullopt},          // the record would read 0
      {"９０", std::nullopt},  // full-width digits
      {std::string(400, '9'), std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PricePercentValue(c.text), c.value) << "\"" << c.text << "\"";
    // What is accepted is what the record multiplies by.
    if (c.value) {
      EXPECT_EQ(LeadingNumber(c.text), *c.value) << c.text;
    }
  }
}

TEST(JobOptionsCheckTest, StockIsAWholeNumberOfAtLeastZero) {
  // 99999999999 does not fit a 32-bit integer and is still accepted, so a check that converts to
  // int would break this.
  for (const char* text : {"0", "100", "007", "99999999999"}) {
    EXPECT_TRUE(IsStockCount(text)) << text;
  }
  // The record writes the text unchanged, so spaces would reach the package too.
  for (const char* text : {"", "-1", "1.5", "1e3", " 100", "100 ", "abc", "+3", "１００"}) {
    EXPECT_FALSE(IsStockCount(text)) << "\"" << text << "\"";
  }
}

TEST(JobOptionsCheckTest, OnlyOptionsThatAreOnAreChecked) {
  SettingsControls controls;
  controls.price_percent = "abc";
  controls.stock_value = "-1";
  // Both texts are already bad, but neither switch is on, so nothing is refused.
  EXPECT_EQ(OptionsRefusal(controls), std::nullopt);

  controls.price_adjust = true;
  EXPECT_EQ(OptionsRefusal(controls),
            std::optional<std::string_view>(
                "价格调整的百分比必须是大于0的数字，请在设置中改正后再生成数据包！"));
  controls.price_percent = "90";
  EXPECT_EQ(OptionsRefusal(controls), std::nullopt);

  // stock_value still holds the "-1" set at the start, so turning the switch on is enough to bring
  // the refusal.
  controls.stock_uniform = true;
  EXPECT_EQ(OptionsRefusal(controls),
            std::optional<std::string_view>(
                "统一库存的数量必须是0或正整数，请在设置中改正后再生成数据包！"));
  controls.stock_value = "0";
  EXPECT_EQ(OptionsRefusal(controls), std::nullopt);
}

}  // namespace
}  // namespace pelmora

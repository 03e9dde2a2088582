#include "skin/skin_colour_adjuster.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace pelmora {
namespace {

using Call = std::tuple<int, int, int>;
using C = SkinColourComponent;

struct Release {
  C component;
  int position;
};

struct AdjusterCase {
  const char* label;
  std::vector<Release> releases;
  std::vector<Call> calls;
};

void PrintTo(const AdjusterCase& c, std::ostream* out) { *out << c.label; }

class SkinColourAdjusterTest : public ::testing::TestWithParam<AdjusterCase> {};

TEST_P(SkinColourAdjusterTest, PassesTheStoredValuesOfTheSlidersNotMoved) {
  std::vector<Call> calls;
  SkinColourAdjuster adjuster([&](int h, int s, int b) { calls.emplace_back(h, s, b); });
  for (const Release& release : GetParam().releases) {
    adjuster.Released(release.component, release.position);
  }
  EXPECT_EQ(calls, GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(
    SkinColourAdjuster, SkinColourAdjusterTest,
    ::testing::Values(
        AdjusterCase{"SaturationFirst", {{C::kSaturation, 87}}, {{0, -14, 0}}},
        AdjusterCase{"HueFirst", {{C::kHue, 361}}, {{180, 0, 0}}},
        AdjusterCase{"BrightnessFirst", {{C::kBrightness, 111}}, {{0, 0, 10}}},
        AdjusterCase{
            "AtTheOffsets", {{C::kHue, 181}, {C::kBrightness, 101}}, {{0, 0, 0}, {0, 0, 0}}},
        AdjusterCase{"BelowTheOffsets",
                     {{C::kHue, 0}, {C::kSaturation, 0}},
                     {{-181, 0, 0}, {-181, -101, 0}}},
        AdjusterCase{"EachKeepsItsLastValue",
                     {{C::kHue, 200}, {C::kSaturation, 50}, {C::kHue, 190}, {C::kBrightness, 120}},
                     {{19, 0, 0}, {19, -51, 0}, {9, -51, 0}, {9, -51, 19}}},
        AdjusterCase{"TheSameSliderAgain",
                     {{C::kSaturation, 120}, {C::kSaturation, 100}},
                     {{0, 19, 0}, {0, -1, 0}}}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace pelmora

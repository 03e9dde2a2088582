#include "skin/skin_colour_adjuster.h"

#include <utility>

namespace pelmora {

SkinColourAdjuster::SkinColourAdjuster(Adjust adjust) : adjust_(std::move(adjust)) {}

void SkinColourAdjuster::Released(SkinColourComponent component, int position) {
  switch (component) {
    case SkinColourComponent::kHue:
      hue_ = position - kHueOffset;
      break;
    case SkinColourComponent::kSaturation:
      saturation_ = position - kSaturationOffset;
      break;
    case SkinColourComponent::kBrightness:
      brightness_ = position - kBrightnessOffset;
      break;
  }
  if (adjust_) adjust_(hue_, saturation_, brightness_);
}

}  // namespace pelmora

#pragma once

#include <functional>

namespace pelmora {

enum class SkinColourComponent { kHue, kSaturation, kBrightness };

// The rule behind the three colour sliders: a released slider's position minus its offset (181
// for the hue, 101 for saturation and brightness) becomes the current value of its component,
// and the skin is adjusted with all three current values. The two components not moved keep the
// values last stored by their own sliders, 0 until then, whatever adjustment the window made
// at its start.
class SkinColourAdjuster {
 public:
  using Adjust = std::function<void(int hue, int saturation, int brightness)>;

  static constexpr int kHueOffset = 181;
  static constexpr int kSaturationOffset = 101;
  static constexpr int kBrightnessOffset = 101;

  explicit SkinColourAdjuster(Adjust adjust);

  void Released(SkinColourComponent component, int position);

 private:
  Adjust adjust_;
  int hue_ = 0;
  int saturation_ = 0;
  int brightness_ = 0;
};

}  // namespace pelmora

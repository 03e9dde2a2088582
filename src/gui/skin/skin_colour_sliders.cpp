#include "gui/skin/skin_colour_sliders.h"

#include <QEvent>
#include <QMouseEvent>

#include "gui/object_names.h"
#include "gui/skin/skin.h"

namespace pelmora {
namespace {

constexpr int kLeft = 760;
constexpr int kWidth = 160;
constexpr int kHeight = 22;

// The ranges are ours: a hue turn of -180 .. 180 degrees, the others -100 .. 100 percent.
QSlider* MakeSlider(QWidget* parent, const char* name, int top, int offset, int reach) {
  auto* slider = new QSlider(Qt::Horizontal, parent);
  slider->setObjectName(QString::fromUtf8(name));
  slider->setRange(offset - reach, offset + reach);
  slider->setValue(offset);
  slider->setGeometry(kLeft, top, kWidth, kHeight);
  return slider;
}

}  // namespace

SkinColourSliders::SkinColourSliders(QWidget* parent, SkinColourAdjuster::Adjust adjust)
    : QObject(parent),
      adjuster_(std::move(adjust)),
      hue_(MakeSlider(parent, object_names::kHueSlider, 120, SkinColourAdjuster::kHueOffset, 180)),
      saturation_(MakeSlider(parent, object_names::kSaturationSlider, 150,
                             SkinColourAdjuster::kSaturationOffset, 100)),
      brightness_(MakeSlider(parent, object_names::kBrightnessSlider, 180,
                             SkinColourAdjuster::kBrightnessOffset, 100)) {
  for (QSlider* slider : {hue_, saturation_, brightness_}) slider->installEventFilter(this);
}

SkinColourSliders::SkinColourSliders(QWidget* parent, Skin& skin)
    : SkinColourSliders(parent, [&skin](int hue, int saturation, int brightness) {
        skin.SkinH_AdjustHSV(hue, saturation, brightness);
      }) {}

QSlider* SkinColourSliders::slider(SkinColourComponent component) const {
  switch (component) {
    case SkinColourComponent::kHue:
      return hue_;
    case SkinColourComponent::kSaturation:
      return saturation_;
    case SkinColourComponent::kBrightness:
      return brightness_;
  }
  return nullptr;
}

bool SkinColourSliders::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    // The position the press and the drag left, read before the slider handles the release.
    for (const auto component : {SkinColourComponent::kHue, SkinColourComponent::kSaturation,
                                 SkinColourComponent::kBrightness}) {
      if (watched == slider(component)) {
        adjuster_.Released(component, slider(component)->sliderPosition());
      }
    }
  }
  return false;
}

}  // namespace pelmora

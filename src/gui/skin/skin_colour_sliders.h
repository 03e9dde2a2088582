#pragma once

#include <QObject>
#include <QSlider>
#include <QWidget>

#include "skin/skin_colour_adjuster.h"

namespace pelmora {

class Skin;

// The main window's three colour sliders "滑块条1" (hue), "滑块条2" (saturation) and "滑块条3"
// (brightness), made on `parent` at x = 760, beyond the window's 703-pixel width where its layout
// puts them. Each release of the left mouse button over a slider reads its position there and
// adjusts the skin by the adjuster's rule. The sliders start at their offsets, the stored 0.
class SkinColourSliders : public QObject {
  Q_OBJECT

 public:
  SkinColourSliders(QWidget* parent, SkinColourAdjuster::Adjust adjust);
  // Adjusts `skin` with SkinH_AdjustHSV.
  SkinColourSliders(QWidget* parent, Skin& skin);

  QSlider* slider(SkinColourComponent component) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  SkinColourAdjuster adjuster_;
  QSlider* hue_;
  QSlider* saturation_;
  QSlider* brightness_;
};

}  // namespace pelmora

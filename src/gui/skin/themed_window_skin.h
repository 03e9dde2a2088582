#pragma once

#include <memory>

#include "gui/skin/skin.h"
#include "gui/skin/window_skin.h"

namespace pelmora {

// The window's skin as the desktop module makes it: the four skin calls with the start values,
// then the three colour sliders on the window.
class ThemedWindowSkin : public WindowSkin {
 public:
  ThemedWindowSkin();

  void Attach(QWidget& window) override;
  void Exclude(QWidget& control) override;

 private:
  Skin skin_;
};

}  // namespace pelmora

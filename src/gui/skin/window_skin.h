#pragma once

class QWidget;

namespace pelmora {

// Where the skin enters the start: the desktop module's theme implements this, and the start
// sequence calls it at its two places. Without a skin the window keeps Qt's own style.
class WindowSkin {
 public:
  virtual ~WindowSkin() = default;

  // First step of the main window's set-up: the theme, the title and menu bar style and the
  // first colour adjustment. The three colour sliders ("滑块条1" to "滑块条3", beyond the
  // window's right edge) are the skin's to add to `window` here.
  virtual void Attach(QWidget& window) = 0;
  // The navigation strip paints itself and keeps out of the theme.
  virtual void Exclude(QWidget& control) = 0;
};

}  // namespace pelmora

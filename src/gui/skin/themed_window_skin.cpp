#include "gui/skin/themed_window_skin.h"

#include "gui/skin/skin_colour_sliders.h"
#include "skin/system_skin_platform.h"

namespace pelmora {

namespace {

// The title bar is 22 high with its menu at (0, 15).
constexpr int kTitleMenuBarOn = 1;
constexpr int kTitleHeight = 22;
constexpr int kMenuX = 0;
constexpr int kMenuY = 15;

}  // namespace

// No kit image ships with the program: every call goes to the built-in theme.
ThemedWindowSkin::ThemedWindowSkin() : skin_("", std::make_unique<SystemSkinPlatform>()) {}

void ThemedWindowSkin::Attach(QWidget& window) {
  skin_.SkinH_AttachRes("", "", 0, 0, 0);
  skin_.SkinH_SetTitleMenuBar(&window, kTitleMenuBarOn, kTitleHeight, kMenuX, kMenuY);
  skin_.SkinH_AdjustHSV(kSkinStartHue, kSkinStartSaturation, kSkinStartBrightness);
  new SkinColourSliders(&window, skin_);  // owned by the window
}

void ThemedWindowSkin::Exclude(QWidget& control) { skin_.SkinH_DetachEx(&control); }

}  // namespace pelmora

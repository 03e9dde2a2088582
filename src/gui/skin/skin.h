#pragma once

#include <QWidget>
#include <memory>
#include <string_view>

#include "gui/skin/built_in_theme.h"
#include "skin/pe_image_loader.h"
#include "skin/skin_platform.h"

namespace pelmora {

// The window skin: the four calls of the skin kit, made into the kit's library image when one
// could be loaded, and into the built-in theme when not (always so where the kit's 32-bit
// Windows image cannot run). The kit's results are not examined; a function the image does not
// export is skipped.
class Skin {
 public:
  // `kit_image`: the kit's library image; empty, or one that cannot be loaded, gives no kit.
  Skin(std::string_view kit_image, std::unique_ptr<SkinPlatform> platform);
  Skin(const Skin&) = delete;
  Skin& operator=(const Skin&) = delete;
  ~Skin();

  // `theme` is the kit's theme data and `password` its password; the built-in theme has its own.
  void SkinH_AttachRes(std::string_view theme, std::string_view password, int hue, int saturation,
                       int brightness);
  void SkinH_SetTitleMenuBar(QWidget* window, int enable, int title_height, int menu_x, int menu_y);
  void SkinH_AdjustHSV(int hue, int saturation, int brightness);
  // Keeps `widget` (the navigation strip) out of the skin, so that it draws itself.
  void SkinH_DetachEx(QWidget* widget);

  bool has_kit() const { return kit_ != nullptr; }
  BuiltInTheme& built_in_theme() { return theme_; }

 private:
  // Calls the kit's function `name` with `arguments`, if the image exports it.
  void CallKit(std::string_view name, std::initializer_list<std::uintptr_t> arguments);

  std::unique_ptr<SkinPlatform> platform_;
  std::unique_ptr<SkinLibrary> kit_;
  BuiltInTheme theme_;
};

}  // namespace pelmora

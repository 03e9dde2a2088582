#include "gui/skin/skin.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pelmora {
namespace {

// The kit takes 32-bit arguments; a negative value travels in two's complement.
std::uintptr_t Argument(int value) { return static_cast<std::uint32_t>(value); }

}  // namespace

Skin::Skin(std::string_view kit_image, std::unique_ptr<SkinPlatform> platform)
    : platform_(std::move(platform)) {
  if (!kit_image.empty()) kit_ = LoadSkinLibrary(kit_image, *platform_);
}

Skin::~Skin() = default;

void Skin::SkinH_AttachRes(std::string_view theme, std::string_view password, int hue,
                           int saturation, int brightness) {
  if (!has_kit()) {
    theme_.Attach(hue, saturation, brightness);
    return;
  }
  const std::string password_text(password);  // the kit reads a NUL-terminated text
  CallKit("SkinH_AttachRes", {reinterpret_cast<std::uintptr_t>(theme.data()),
                              static_cast<std::uintptr_t>(theme.size()),
                              reinterpret_cast<std::uintptr_t>(password_text.c_str()),
                              Argument(hue), Argument(saturation), Argument(brightness)});
}

void Skin::SkinH_SetTitleMenuBar(QWidget* window, int enable, int title_height, int menu_x,
                                 int menu_y) {
  if (!has_kit()) {
    theme_.StyleTitleMenuBar(window, enable != 0, title_height, menu_x, menu_y);
    return;
  }
  if (window == nullptr) return;
  CallKit("SkinH_SetTitleMenuBar", {static_cast<std::uintptr_t>(window->winId()), Argument(enable),
                                    Argument(title_height), Argument(menu_x), Argument(menu_y)});
}

void Skin::SkinH_AdjustHSV(int hue, int saturation, int brightness) {
  if (!has_kit()) {
    theme_.Adjust(hue, saturation, brightness);
    return;
  }
  CallKit("SkinH_AdjustHSV", {Argument(hue), Argument(saturation), Argument(brightness)});
}

void Skin::SkinH_DetachEx(QWidget* widget) {
  if (!has_kit()) {
    theme_.Detach(widget);
    return;
  }
  if (widget == nullptr) return;
  CallKit("SkinH_DetachEx", {static_cast<std::uintptr_t>(widget->winId())});
}

void Skin::CallKit(std::string_view name, std::initializer_list<std::uintptr_t> arguments) {
  const std::uintptr_t function = FindSkinExport(*kit_, name);
  if (function == 0) return;
  const std::vector<std::uintptr_t> values(arguments);
  platform_->CallFunction(function, values);
}

}  // namespace pelmora

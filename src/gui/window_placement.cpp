#include "gui/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace pelmora {

void PlaceWindow(QWidget& window, const QWidget* over) {
  const bool over_shown = over != nullptr && over->isVisible() && !over->isMinimized();
  const QScreen* screen = over_shown ? over->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect free_area = screen->availableGeometry();
  // A window never shown has no frame yet; the window manager gives it one as wide as the frame
  // of the window it opens over.
  const QWidget& framed = window.isVisible() || !over_shown ? window : *over;
  const QSize frame = framed.frameGeometry().size() - framed.size();
  QRect place(QPoint(), window.size() + frame);
  place.moveCenter(over_shown ? over->frameGeometry().center() : free_area.center());
  place.moveLeft(
      std::max(std::min(place.left(), free_area.right() + 1 - place.width()), free_area.left()));
  place.moveTop(
      std::max(std::min(place.top(), free_area.bottom() + 1 - place.height()), free_area.top()));
  // A window's position is that of its frame.
  window.move(place.topLeft());
}

}  // namespace pelmora

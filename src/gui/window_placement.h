#pragma once

class QWidget;

namespace pelmora {

// Moves a window that is about to open to where the user looks for it: centred over `over`, the
// window it belongs to, when that is shown (else over the middle of the screen), then moved in
// as far as needed to lie wholly on the screen's free area. A window larger than that area keeps
// its top left corner on it, where its title bar is.
void PlaceWindow(QWidget& window, const QWidget* over);

}  // namespace pelmora

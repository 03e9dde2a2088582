#include "gui/named_control.h"

#include <QPushButton>

namespace pelmora {

QPushButton* NamedButton(QWidget* parent, const char* name, const QString& caption,
                         const QRect& place) {
  auto* button = Named(new QPushButton(caption, parent), name, place);
  if (!caption.isEmpty()) button->setAccessibleName(caption);
  return button;
}

}  // namespace pelmora

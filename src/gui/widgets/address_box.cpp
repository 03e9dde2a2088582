#include "gui/widgets/address_box.h"

#include <QFocusEvent>
#include <QMouseEvent>

namespace pelmora {

AddressBox::AddressBox(QWidget* parent) : QLineEdit(parent) {}

void AddressBox::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit LeftPressed();
  QLineEdit::mousePressEvent(event);
}

void AddressBox::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  if (event->reason() != Qt::PopupFocusReason) emit FocusLost();
}

}  // namespace pelmora

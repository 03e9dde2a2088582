#pragma once

#include <QRect>
#include <QString>

namespace pelmora {

// Places a control and gives it its name, which is also what assistive tools call it.
template <typename Control>
Control* Named(Control* control, const QString& name, const QRect& place) {
  control->setObjectName(name);
  control->setAccessibleName(name);
  control->setGeometry(place);
  return control;
}

// As Named, for a control with a caption: it is known by its caption instead.
template <typename Control>
Control* Captioned(Control* control, const QString& name, const QRect& place) {
  Named(control, name, place);
  control->setAccessibleName(control->text());
  return control;
}

}  // namespace pelmora

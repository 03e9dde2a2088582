#pragma once

#include <QRect>
#include <QString>

class QPushButton;
class QWidget;

namespace pelmora {

// Places a control and gives it its name (from gui/object_names.h), which is also what assistive
// tools call it.
template <typename Control>
Control* Named(Control* control, const char* name, const QRect& place) {
  control->setObjectName(QString::fromUtf8(name));
  control->setAccessibleName(control->objectName());
  control->setGeometry(place);
  return control;
}

// As Named, for a control with a caption: it is known by its caption instead.
template <typename Control>
Control* Captioned(Control* control, const char* name, const QRect& place) {
  Named(control, name, place);
  control->setAccessibleName(control->text());
  return control;
}

// A push button on `parent`, known by its caption, or by its name when it has none.
QPushButton* NamedButton(QWidget* parent, const char* name, const QString& caption,
                         const QRect& place);

}  // namespace pelmora

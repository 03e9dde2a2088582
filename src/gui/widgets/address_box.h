#pragma once

#include <QLineEdit>

namespace pelmora {

// The address box "编辑框1": tells the window about a left press and a lost focus, where its
// placeholder texts come and go. Focus that goes to a popup (the box's own context menu) comes
// back to the box when the popup closes, so it is no lost focus.
class AddressBox : public QLineEdit {
  Q_OBJECT

 public:
  explicit AddressBox(QWidget* parent = nullptr);

 signals:
  void LeftPressed();
  void FocusLost();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
};

}  // namespace pelmora

#pragma once

#include <QAccessibleWidget>

class QWidget;

namespace pelmora {

// A top-level window of ours as assistive technology sees it: a window. Qt gives a plain
// QWidget the role of a client area, which screen readers show as a "filler", not a window.
class WindowAccessible : public QAccessibleWidget {
 public:
  explicit WindowAccessible(QWidget* window);
};

// Makes QAccessible::queryAccessibleInterface answer WindowAccessible for every window of a
// class of ours that comes straight from QWidget (the main window, the splash, the completion
// window, the failure list). Each of them calls it as it is made.
void InstallWindowAccessibility();

}  // namespace pelmora

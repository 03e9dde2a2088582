#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <vector>

namespace pelmora {

class NavigationBar;

// The bar as assistive technology sees it: a tool bar whose drawn items are push buttons
// that can be checked and pressed.
class NavigationBarAccessible : public QAccessibleWidget {
 public:
  explicit NavigationBarAccessible(NavigationBar* bar);
  ~NavigationBarAccessible() override;

  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;

 private:
  NavigationBar* bar() const;

  // Item interfaces are made on first request and belong to Qt's registry until we go.
  mutable std::vector<QAccessible::Id> item_ids_;
};

// Makes QAccessible::queryAccessibleInterface answer NavigationBarAccessible for every bar.
void InstallNavigationBarAccessibility();

}  // namespace pelmora

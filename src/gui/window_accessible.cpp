#include "gui/window_accessible.h"

#include <QAccessible>
#include <QWidget>
#include <mutex>

namespace pelmora {
namespace {

QAccessibleInterface* CreateWindowAccessible(const QString& key, QObject* object) {
  if (object == nullptr || !object->isWidgetType()) return nullptr;
  const QMetaObject* type = object->metaObject();
  // Asked once for each class up the chain: answer only for the object's own class.
  if (key != QLatin1String(type->className()) || type->superClass() != &QWidget::staticMetaObject ||
      !key.startsWith(QLatin1String("pelmora::"))) {
    return nullptr;
  }
  auto* widget = static_cast<QWidget*>(object);
  return widget->isWindow() ? new WindowAccessible(widget) : nullptr;
}

}  // namespace

WindowAccessible::WindowAccessible(QWidget* window)
    : QAccessibleWidget(window, QAccessible::Window) {}

void InstallWindowAccessibility() {
  static std::once_flag installed;
  std::call_once(installed, [] { QAccessible::installFactory(CreateWindowAccessible); });
}

}  // namespace pelmora

#include "gui/widgets/navigation_bar_accessible.h"

#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <mutex>

#include "gui/widgets/navigation_bar.h"

namespace pelmora {
namespace {

class NavigationItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  NavigationItemAccessible(NavigationBar* bar, int item_number)
      : bar_(bar), item_number_(item_number) {}

  bool isValid() const override { return bar_ && item_number_ <= bar_->item_count(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return bar_ ? bar_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override {
    return bar_ ? QAccessible::queryAccessibleInterface(bar_.data()) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

  QString text(QAccessible::Text t) const override {
    if (!bar_) return {};
    switch (t) {
      case QAccessible::Name: {
        // An icon-only item is known by its tooltip.
        const QString caption = bar_->ItemCaption(item_number_);
        return caption.isEmpty() ? bar_->ItemTooltip(item_number_) : caption;
      }
      case QAccessible::Description:
        return bar_->ItemTooltip(item_number_);
      default:
        return {};
    }
  }
  void setText(QAccessible::Text, const QString&) override {}

  QRect rect() const override {
    if (!bar_) return {};
    const QRect local = bar_->ItemRect(item_number_);
    return QRect(bar_->mapToGlobal(local.topLeft()), local.size());
  }
  QAccessible::Role role() const override { return QAccessible::PushButton; }
  QAccessible::State state() const override {
    QAccessible::State state;
    if (!bar_) {
      state.invalid = true;
      return state;
    }
    state.invisible = !bar_->isVisible();
    state.disabled = !bar_->isEnabled();
    state.checkable = bar_->IsItemCheckable(item_number_);
    state.checked = bar_->IsItemChecked(item_number_);
    state.hotTracked = bar_->hovered_item() == item_number_;
    return state;
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
  }
  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& action_name) override {
    if (bar_ && bar_->isEnabled() && action_name == pressAction()) bar_->CheckItem(item_number_);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

  const NavigationBar* bar() const { return bar_.data(); }
  int item_number() const { return item_number_; }

 private:
  QPointer<NavigationBar> bar_;
  int item_number_;
};

QAccessibleInterface* CreateNavigationBarAccessible(const QString& key, QObject* object) {
  if (key != QLatin1String(NavigationBar::staticMetaObject.className())) return nullptr;
  auto* bar = qobject_cast<NavigationBar*>(object);
  return bar ? new NavigationBarAccessible(bar) : nullptr;
}

}  // namespace

NavigationBarAccessible::NavigationBarAccessible(NavigationBar* bar)
    : QAccessibleWidget(bar, QAccessible::ToolBar) {}

NavigationBarAccessible::~NavigationBarAccessible() {
  for (QAccessible::Id id : item_ids_) {
    if (id != 0) QAccessible::deleteAccessibleInterface(id);
  }
}

NavigationBar* NavigationBarAccessible::bar() const {
  return static_cast<NavigationBar*>(widget());
}

int NavigationBarAccessible::childCount() const { return bar()->item_count(); }

QAccessibleInterface* NavigationBarAccessible::child(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  if (item_ids_.size() <= static_cast<size_t>(index)) item_ids_.resize(index + 1, 0);
  QAccessible::Id& id = item_ids_[index];
  if (id == 0) {
    id = QAccessible::registerAccessibleInterface(new NavigationItemAccessible(bar(), index + 1));
  }
  return QAccessible::accessibleInterface(id);
}

int NavigationBarAccessible::indexOfChild(const QAccessibleInterface* child) const {
  const auto* item = dynamic_cast<const NavigationItemAccessible*>(child);
  if (item == nullptr || item->bar() != bar() || item->item_number() > childCount()) return -1;
  return item->item_number() - 1;
}

QAccessibleInterface* NavigationBarAccessible::childAt(int x, int y) const {
  const QPoint local = bar()->mapFromGlobal(QPoint(x, y));
  if (!bar()->rect().contains(local)) return nullptr;
  const int item_number = bar()->ItemAt(local.x());
  return item_number == 0 ? nullptr : child(item_number - 1);
}

void InstallNavigationBarAccessibility() {
  static std::once_flag installed;
  std::call_once(installed, [] { QAccessible::installFactory(CreateNavigationBarAccessible); });
}

}  // namespace pelmora

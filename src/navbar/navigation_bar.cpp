// TEMP stand-in until the real navigation bar is merged.
#include "navbar/navigation_bar.h"

#include <QMouseEvent>
#include <QPainter>

namespace pelmora {

NavigationBar::NavigationBar(const NavigationBarStyle& style, QWidget* parent)
    : QWidget(parent), style_(style) {}

void NavigationBar::SetClickCallback(std::function<void(int)> callback) {
  callback_ = std::move(callback);
}

int NavigationBar::AddItem(const QByteArray& picture, const QString& caption, bool, const QString&,
                           bool) {
  captions_.push_back(caption);
  pictures_.push_back(QImage::fromData(picture));
  if (captions_.size() == 1) checked_ = 1;
  return item_count();
}

void NavigationBar::AddSeparator(int) {}
void NavigationBar::Repaint() { update(); }

void NavigationBar::CheckItem(int item_number) {
  checked_ = item_number;
  if (callback_) callback_(item_number);
  emit ItemClicked(item_number);
}

int NavigationBar::ItemAt(double x) const {
  for (int n = 1; n <= item_count(); ++n) {
    const QRect r = ItemRect(n);
    if (x > r.left() && x <= r.left() + r.width()) return n;
  }
  return 0;
}

QRect NavigationBar::ItemRect(int n) const {
  return {(n - 1) * style_.item_width + 5 * n, 0, style_.item_width, style_.item_height};
}

void NavigationBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), style_.background_colour);
  for (int n = 1; n <= item_count(); ++n) {
    const QRect r = ItemRect(n);
    p.drawImage(QRect(r.left() + 14, 3, 36, 36), pictures_[n - 1]);
    p.setPen(style_.text_colour);
    p.drawText(QRect(r.left(), 40, r.width(), 18), Qt::AlignCenter, captions_[n - 1]);
    if (n == checked_) p.drawRect(r.adjusted(0, 0, -1, -1));
  }
}

void NavigationBar::mouseReleaseEvent(QMouseEvent* event) {
  const int n = ItemAt(event->position().x());
  if (n == 0) return;
  const bool was_checked = n == checked_;
  checked_ = n;
  update();
  if (was_checked) return;
  if (callback_) callback_(n);
  emit ItemClicked(n);
}

}  // namespace pelmora

#include "gui/widgets/navigation_bar.h"

#include <QAccessible>
#include <QFontDatabase>
#include <QHelpEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QToolTip>
#include <QtGlobal>
#include <algorithm>
#include <utility>

#include "gui/widgets/navigation_bar_accessible.h"

namespace pelmora {
namespace {

constexpr int kItemGap = 5;
constexpr double kHitTolerance = 1e-7;
constexpr qreal kCornerRadius = 5;

QColor White(int alpha) { return QColor(0xFF, 0xFF, 0xFF, alpha); }
QColor Black(int alpha) { return QColor(0, 0, 0, alpha); }

// Which edges of a rectangle have rounded corners.
enum class RoundedEdges { kTop, kBottom, kBoth };

QPainterPath RoundedPath(const QRectF& r, qreal radius, RoundedEdges edges) {
  const qreal d = 2 * radius;
  QPainterPath path;
  if (edges != RoundedEdges::kBottom) {
    path.moveTo(r.left(), r.top() + radius);
    path.arcTo(QRectF(r.left(), r.top(), d, d), 180, -90);
    path.lineTo(r.right() - radius, r.top());
    path.arcTo(QRectF(r.right() - d, r.top(), d, d), 90, -90);
  } else {
    path.moveTo(r.topLeft());
    path.lineTo(r.topRight());
  }
  if (edges != RoundedEdges::kTop) {
    path.lineTo(r.right(), r.bottom() - radius);
    path.arcTo(QRectF(r.right() - d, r.bottom() - d, d, d), 0, -90);
    path.lineTo(r.left() + radius, r.bottom());
    path.arcTo(QRectF(r.left(), r.bottom() - d, d, d), 270, -90);
  } else {
    path.lineTo(r.bottomRight());
    path.lineTo(r.bottomLeft());
  }
  path.closeSubpath();
  return path;
}

QLinearGradient VerticalGradient(qreal from_y, int from_alpha, qreal to_y, int to_alpha) {
  QLinearGradient gradient(0, from_y, 0, to_y);
  gradient.setColorAt(0, White(from_alpha));
  gradient.setColorAt(1, White(to_alpha));
  return gradient;
}

}  // namespace

NavigationBar::NavigationBar(const NavigationBarStyle& style, QWidget* parent)
    : QWidget(parent), style_(style) {
  InstallNavigationBarAccessibility();
  background_.loadFromData(style_.background_picture);
  caption_font_.setFamily(CaptionFontFamily());
  caption_font_.setPixelSize(12);
  caption_font_.setWeight(QFont::Normal);
  setMouseTracking(true);
  // The bar paints every pixel itself, from the off-screen picture.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAccessibleName(QStringLiteral("导航栏"));
}

QString NavigationBar::CaptionFontFamily() {
  static const QString family = [] {
    const QStringList installed = QFontDatabase::families();
    for (const QString& name : {QStringLiteral("宋体"), QStringLiteral("SimSun")}) {
      if (installed.contains(name, Qt::CaseInsensitive)) return name;
    }
    const QStringList chinese = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    const QString preferred = QStringLiteral("WenQuanYi Micro Hei");
    if (chinese.contains(preferred, Qt::CaseInsensitive)) return preferred;
    if (!chinese.isEmpty()) return chinese.front();
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
  }();
  return family;
}

void NavigationBar::SetClickCallback(std::function<void(int)> callback) {
  click_callback_ = std::move(callback);
}

int NavigationBar::AddItem(const QByteArray& picture, const QString& caption,
                           CaptionPlace caption_place, const QString& tooltip, ItemKind kind) {
  Item item;
  item.picture = QImage::fromData(picture);
  item.caption = caption;
  item.caption_place = caption_place;
  item.tooltip = tooltip;
  item.kind = kind;
  items_.push_back(std::move(item));
  const int number = item_count();
  if (style_.radio_mode && number == 1) {
    items_.front().checked = true;
    checked_item_ = 1;
  }
  updateGeometry();
  Repaint();
  return number;
}

void NavigationBar::AddSeparator(int item_number) {
  separators_.push_back(item_number);
  Repaint();
}

void NavigationBar::Repaint() {
  full_redraw_ = true;
  update();
}

void NavigationBar::CheckItem(int item_number) {
  if (IsValidItem(item_number)) Click(item_number);
}

int NavigationBar::ItemAt(double x) const {
  const int width = style_.item_width;
  for (int n = 1; n <= item_count(); ++n) {
    const double left = (n - 1) * width + kItemGap * n;
    if (x - left > kHitTolerance && x - (left + width) <= kHitTolerance) return n;
  }
  return 0;
}

bool NavigationBar::IsValidItem(int item_number) const {
  return item_number >= 1 && item_number <= item_count();
}

bool NavigationBar::IsItemChecked(int item_number) const {
  return IsValidItem(item_number) && items_[item_number - 1].checked;
}

bool NavigationBar::IsItemCheckable(int item_number) const {
  return IsValidItem(item_number) &&
         (style_.radio_mode || items_[item_number - 1].kind == ItemKind::kToggle);
}

QString NavigationBar::ItemCaption(int item_number) const {
  return IsValidItem(item_number) ? items_[item_number - 1].caption : QString();
}

QString NavigationBar::ItemTooltip(int item_number) const {
  return IsValidItem(item_number) ? items_[item_number - 1].tooltip : QString();
}

QRect NavigationBar::ItemRect(int item_number) const {
  if (!IsValidItem(item_number)) return {};
  const int x = (item_number - 1) * style_.item_width + kItemGap * item_number;
  return QRect(x, 0, style_.item_width, style_.item_height);
}

QSize NavigationBar::sizeHint() const {
  return QSize(item_count() * (style_.item_width + kItemGap) + kItemGap, style_.item_height);
}

void NavigationBar::Click(int item_number) {
  Item& item = items_[item_number - 1];
  if (!style_.radio_mode) {
    if (item.kind == ItemKind::kToggle) {
      item.checked = !item.checked;
      AnnounceState(item_number);
    }
    RedrawItem(item_number);
    Notify(item_number);
    return;
  }
  const int previous = checked_item_;
  const bool was_checked = previous == item_number;
  for (Item& other : items_) other.checked = false;
  item.checked = true;
  checked_item_ = item_number;
  if (IsValidItem(previous) && !was_checked) {
    RedrawItem(previous);
    AnnounceState(previous);
  }
  RedrawItem(item_number);
  if (was_checked) return;
  AnnounceState(item_number);
  Notify(item_number);
}

void NavigationBar::Notify(int item_number) {
  // The window may open a modal confirmation from the callback and end with the bar gone.
  const QPointer<NavigationBar> alive(this);
  if (click_callback_) click_callback_(item_number);
  if (alive) emit ItemClicked(item_number);
}

void NavigationBar::AnnounceState(int item_number) {
  if (!QAccessible::isActive()) return;
  QAccessible::State changed;
  changed.checked = true;
  QAccessibleStateChangeEvent event(this, changed);
  event.setChild(item_number - 1);
  QAccessible::updateAccessibility(&event);
}

void NavigationBar::SetHoveredItem(int item_number) {
  if (item_number == hovered_item_) return;
  const int previous = hovered_item_;
  hovered_item_ = item_number;
  // Leaving an item while the button is held cancels its pressed look, as leaving always does.
  if (previous != 0 && previous == pressed_item_) pressed_item_ = 0;
  if (previous != 0) RedrawItem(previous);
  if (item_number != 0) RedrawItem(item_number);
}

NavigationBar::Look NavigationBar::LookOf(int item_number) const {
  if (item_number == pressed_item_) return Look::kPressed;
  if (items_[item_number - 1].checked) return Look::kChecked;
  if (item_number == hovered_item_) return Look::kHovered;
  return Look::kNormal;
}

bool NavigationBar::event(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QWidget::event(event);
  const auto* help = static_cast<QHelpEvent*>(event);
  const int item_number = rect().contains(help->pos()) ? ItemAt(help->pos().x()) : 0;
  const QString tooltip = ItemTooltip(item_number);
  if (tooltip.isEmpty()) {
    QToolTip::hideText();
    event->ignore();
  } else {
    QToolTip::showText(help->globalPos(), tooltip, this, ItemRect(item_number));
  }
  return true;
}

void NavigationBar::mouseMoveEvent(QMouseEvent* event) {
  const QPointF pos = event->position();
  // Only x picks the item; a move outside the bar (while a button holds the mouse) hovers none.
  SetHoveredItem(rect().contains(pos.toPoint()) ? ItemAt(pos.x()) : 0);
}

void NavigationBar::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  mouseMoveEvent(event);
  if (hovered_item_ == 0) return;
  pressed_item_ = hovered_item_;
  RedrawItem(pressed_item_);
}

void NavigationBar::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  const int pressed = std::exchange(pressed_item_, 0);
  const QPointF pos = event->position();
  // A button released off the bar belongs to whatever lies there, not to an item.
  const int item_number = rect().contains(pos.toPoint()) ? ItemAt(pos.x()) : 0;
  if (pressed != 0 && pressed != item_number) RedrawItem(pressed);
  if (item_number != 0) Click(item_number);
}

void NavigationBar::leaveEvent(QEvent* event) {
  SetHoveredItem(0);
  QWidget::leaveEvent(event);
}

void NavigationBar::resizeEvent(QResizeEvent* event) {
  full_redraw_ = true;
  QWidget::resizeEvent(event);
}

void NavigationBar::paintEvent(QPaintEvent* event) {
  if (full_redraw_) RedrawAll();
  if (off_screen_.isNull()) return;
  QPainter painter(this);
  const qreal ratio = off_screen_.devicePixelRatio();
  for (const QRect& area : event->region()) {
    const QRectF source(area.x() * ratio, area.y() * ratio, area.width() * ratio,
                        area.height() * ratio);
    painter.drawImage(QRectF(area), off_screen_, source);
  }
}

void NavigationBar::RedrawAll() {
  full_redraw_ = false;
  if (size().isEmpty()) {
    off_screen_ = QImage();
    return;
  }
  const qreal ratio = devicePixelRatioF();
  // The premultiplied form of 32-bit ARGB is the one QPainter draws into fastest.
  off_screen_ = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
  off_screen_.setDevicePixelRatio(ratio);
  QPainter painter(&off_screen_);
  DrawBackground(painter, rect());
  DrawSeparators(painter);
  for (int n = 1; n <= item_count(); ++n) DrawItem(painter, n);
}

void NavigationBar::RedrawItem(int item_number) {
  const QRect area = ItemRect(item_number);
  if (!full_redraw_ && !off_screen_.isNull()) {
    QPainter painter(&off_screen_);
    painter.setClipRect(area);
    DrawBackground(painter, area);
    DrawSeparators(painter);
    DrawItem(painter, item_number);
  }
  update(area);
}

void NavigationBar::DrawBackground(QPainter& painter, const QRectF& area) const {
  QColor colour = style_.background_colour;
  colour.setAlpha(0xFF);
  painter.fillRect(area, colour);
  if (!background_.isNull()) {
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipRect(area, Qt::IntersectClip);
    painter.drawImage(QRectF(rect()), background_);
    painter.restore();
  }
}

void NavigationBar::DrawSeparators(QPainter& painter) const {
  const int width = style_.item_width;
  const int height = style_.item_height;
  for (int n : separators_) {
    const int x = n * width + kItemGap * n + 2;
    painter.fillRect(QRect(x, 4, 1, height - 4), Black(80));
  }
}

void NavigationBar::DrawItem(QPainter& painter, int item_number) const {
  const QRectF item_rect = ItemRect(item_number);
  painter.save();
  painter.setClipRect(item_rect, Qt::IntersectClip);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                         QPainter::TextAntialiasing);
  DrawHighlight(painter, item_rect, LookOf(item_number));
  DrawContent(painter, items_[item_number - 1], item_rect);
  painter.restore();
}

void NavigationBar::DrawHighlight(QPainter& painter, const QRectF& item_rect, Look look) const {
  if (look == Look::kNormal) return;
  const qreal x = item_rect.x();
  const qreal width = style_.item_width;
  const qreal height = style_.item_height;
  const QRectF top_half(x + 1, 1, width - 3, (height - 2) / 2);
  const QRectF full(x + 1, 1, width - 3, height - 2);
  painter.setPen(Qt::NoPen);
  int inner_alpha = 80;
  switch (look) {
    case Look::kHovered: {
      painter.setBrush(VerticalGradient(top_half.top(), 120, top_half.bottom(), 40));
      painter.drawPath(RoundedPath(top_half, kCornerRadius, RoundedEdges::kTop));
      // A glow rising from the bottom edge into the lower half.
      const QRectF lower(full.left(), top_half.bottom(), full.width(),
                         full.bottom() - top_half.bottom());
      painter.setBrush(VerticalGradient(lower.bottom(), 150, lower.top(), 0));
      painter.drawPath(RoundedPath(lower, kCornerRadius, RoundedEdges::kBottom));
      inner_alpha = 170;
      break;
    }
    case Look::kChecked:
      painter.setBrush(VerticalGradient(top_half.top(), 100, top_half.bottom(), 0));
      painter.drawPath(RoundedPath(top_half, kCornerRadius, RoundedEdges::kTop));
      break;
    case Look::kPressed:
      painter.setBrush(VerticalGradient(full.top(), 0, full.bottom(), 100));
      painter.drawPath(RoundedPath(full, kCornerRadius, RoundedEdges::kBoth));
      break;
    case Look::kNormal:
      break;
  }
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(Black(60), 1));
  painter.drawPath(
      RoundedPath(QRectF(x + 0.5, 0.5, width - 2, height - 1), kCornerRadius, RoundedEdges::kBoth));
  painter.setPen(QPen(White(inner_alpha), 1));
  painter.drawPath(RoundedPath(QRectF(x + 1.5, 1.5, width - 4, height - 3), kCornerRadius - 1,
                               RoundedEdges::kBoth));
}

void NavigationBar::DrawContent(QPainter& painter, const Item& item,
                                const QRectF& item_rect) const {
  const qreal x = item_rect.x();
  const qreal width = style_.item_width;
  const qreal height = style_.item_height;
  QRectF icon;
  QRectF caption_box;
  int alignment = Qt::TextWordWrap;
  if (item.caption.isEmpty()) {
    const qreal side = 0.7 * std::min(width, height);
    icon = QRectF(x + (width - side) / 2, (height - side) / 2, side, side);
  } else if (item.caption_place == CaptionPlace::kBesidePicture) {
    const qreal side = 0.3 * width;
    icon = QRectF(x + 3, (height - side) / 2, side, side);
    const qreal caption_top = height / 2 - 5;
    caption_box = QRectF(icon.right() + 5, caption_top, width - side - 7, height - caption_top);
    alignment |= Qt::AlignLeft | Qt::AlignTop;
  } else {
    const qreal side = 0.8 * (height - 13);
    icon = QRectF(x + (width - side) / 2, 0.05 * height, side, side);
    caption_box = QRectF(x, side + 0.05 * height + 2, width, height - side);
    alignment |= Qt::AlignHCenter | Qt::AlignTop;
  }
  // An icon the image decoder cannot read leaves its square empty; the caption still shows.
  if (!item.picture.isNull()) painter.drawImage(icon, item.picture);
  if (item.caption.isEmpty()) return;
  QColor colour = style_.text_colour;
  colour.setAlpha(0xFF);
  painter.setPen(colour);
  painter.setFont(caption_font_);
  painter.drawText(caption_box, alignment, item.caption);
}

}  // namespace pelmora

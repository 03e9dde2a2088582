#include "gui/window_pictures.h"

#include <QBuffer>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <array>
#include <cmath>

#include "base/version.h"

namespace pelmora::pictures {
namespace {

constexpr QColor kBlue{0x18, 0x47, 0xB3};
constexpr QColor kDeepBlue{0x0C, 0x2A, 0x6E};
constexpr QColor kOrange{0xFF, 0x7A, 0x1A};

QImage Canvas(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

void Antialias(QPainter& painter) {
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
}

// The mark of the program: an orange parcel with a white arrow copying it forward.
void DrawMark(QPainter& p, const QRectF& box) {
  const qreal s = box.width();
  p.save();
  p.translate(box.topLeft());
  QPainterPath parcel;
  parcel.addRoundedRect(QRectF(0.08 * s, 0.22 * s, 0.7 * s, 0.7 * s), 0.1 * s, 0.1 * s);
  QLinearGradient fill(0, 0.2 * s, 0, s);
  fill.setColorAt(0, kOrange.lighter(120));
  fill.setColorAt(1, kOrange.darker(115));
  p.fillPath(parcel, fill);
  p.setPen(QPen(QColor(255, 255, 255, 200), 0.05 * s));
  p.drawLine(QPointF(0.43 * s, 0.22 * s), QPointF(0.43 * s, 0.92 * s));
  QPainterPath arrow;
  arrow.moveTo(0.5 * s, 0.05 * s);
  arrow.lineTo(0.95 * s, 0.05 * s);
  arrow.lineTo(0.95 * s, 0.5 * s);
  arrow.lineTo(0.8 * s, 0.35 * s);
  arrow.lineTo(0.6 * s, 0.55 * s);
  arrow.lineTo(0.45 * s, 0.4 * s);
  arrow.lineTo(0.65 * s, 0.2 * s);
  arrow.closeSubpath();
  p.setPen(QPen(kDeepBlue, 0.03 * s));
  p.setBrush(Qt::white);
  p.drawPath(arrow);
  p.restore();
}

QPen IconPen(qreal width) {
  return QPen(Qt::white, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void DrawHome(QPainter& p) {
  QPainterPath roof;
  roof.moveTo(4, 18);
  roof.lineTo(18, 5);
  roof.lineTo(32, 18);
  p.setPen(IconPen(3));
  p.drawPath(roof);
  p.setBrush(QColor(255, 255, 255, 60));
  p.drawRect(QRectF(9, 17, 18, 14));
  p.setBrush(kOrange);
  p.setPen(Qt::NoPen);
  p.drawRect(QRectF(15, 22, 6, 9));
}

void DrawSingle(QPainter& p) {
  QPainterPath tag;
  tag.moveTo(6, 6);
  tag.lineTo(20, 6);
  tag.lineTo(31, 17);
  tag.lineTo(19, 29);
  tag.lineTo(6, 18);
  tag.closeSubpath();
  p.setPen(IconPen(2.5));
  p.setBrush(QColor(255, 255, 255, 60));
  p.drawPath(tag);
  p.setBrush(kOrange);
  p.setPen(Qt::NoPen);
  p.drawEllipse(QPointF(12, 12), 2.6, 2.6);
}

void DrawList(QPainter& p) {
  p.setPen(IconPen(3));
  for (int row = 0; row < 4; ++row) {
    const qreal y = 8 + row * 7;
    p.drawLine(QPointF(13, y), QPointF(31, y));
  }
  p.setPen(Qt::NoPen);
  p.setBrush(kOrange);
  for (int row = 0; row < 4; ++row) p.drawEllipse(QPointF(6.5, 8 + row * 7), 2.4, 2.4);
}

void DrawShop(QPainter& p) {
  p.setPen(IconPen(2.5));
  p.setBrush(QColor(255, 255, 255, 60));
  p.drawRect(QRectF(6, 16, 24, 15));
  QPainterPath awning;
  awning.moveTo(4, 15);
  for (int i = 0; i < 4; ++i) awning.arcTo(QRectF(4 + i * 7, 11, 7, 8), 180, 180);
  awning.lineTo(32, 15);
  awning.lineTo(28, 6);
  awning.lineTo(8, 6);
  awning.closeSubpath();
  p.setBrush(kOrange);
  p.drawPath(awning);
  p.setBrush(Qt::white);
  p.drawRect(QRectF(15, 22, 6, 9));
}

void DrawGear(QPainter& p) {
  const QPointF centre(18, 18);
  QPainterPath gear;
  constexpr int kTeeth = 8;
  for (int i = 0; i < kTeeth * 2; ++i) {
    const qreal angle = i * M_PI / kTeeth;
    const qreal radius = (i % 2 == 0) ? 14 : 10.5;
    const QPointF point(centre.x() + radius * std::cos(angle),
                        centre.y() + radius * std::sin(angle));
    if (i == 0) {
      gear.moveTo(point);
    } else {
      gear.lineTo(point);
    }
  }
  gear.closeSubpath();
  gear.addEllipse(centre, 5, 5);
  gear.setFillRule(Qt::OddEvenFill);
  p.setPen(QPen(kDeepBlue, 1));
  p.setBrush(Qt::white);
  p.drawPath(gear);
  p.setPen(Qt::NoPen);
  p.setBrush(kOrange);
  p.drawEllipse(centre, 3, 3);
}

void DrawHelp(QPainter& p) {
  p.setPen(IconPen(2.5));
  p.setBrush(QColor(255, 255, 255, 60));
  p.drawEllipse(QPointF(18, 18), 14, 14);
  QFont font;
  font.setPixelSize(22);
  font.setBold(true);
  p.setFont(font);
  p.setPen(kOrange.lighter(130));
  p.drawText(QRectF(0, 0, 36, 36), Qt::AlignCenter, QStringLiteral("?"));
}

void DrawExit(QPainter& p) {
  p.setPen(IconPen(3.2));
  p.setBrush(Qt::NoBrush);
  p.drawArc(QRectF(6, 7, 24, 24), 125 * 16, 290 * 16);
  p.setPen(QPen(kOrange.lighter(120), 3.2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(18, 4), QPointF(18, 17));
}

// The banner's own colour per navigation item.
QColor BannerColour(int item_number) {
  static constexpr std::array<QColor, 6> kColours = {
      QColor(0x1F, 0x5F, 0xD1), QColor(0x0F, 0x8A, 0x9E), QColor(0x2E, 0x8B, 0x57),
      QColor(0xC0, 0x5A, 0x12), QColor(0x5B, 0x4C, 0xC4), QColor(0x2B, 0x6C, 0xB0)};
  const int index = item_number >= 1 && item_number <= 6 ? item_number - 1 : 0;
  return kColours[static_cast<std::size_t>(index)];
}

}  // namespace

QImage Splash() {
  QImage image = Canvas(460, 280);
  QPainter p(&image);
  Antialias(p);
  QLinearGradient sky(0, 0, 0, 280);
  sky.setColorAt(0, kBlue.lighter(130));
  sky.setColorAt(1, kDeepBlue);
  p.fillRect(image.rect(), sky);
  // Soft rings behind the mark, drawn rather than photographed.
  for (int ring = 0; ring < 6; ++ring) {
    p.setPen(QPen(QColor(255, 255, 255, 18 + ring * 4), 2));
    p.drawEllipse(QPointF(360, 120), 40.0 + ring * 22, 40.0 + ring * 22);
  }
  DrawMark(p, QRectF(300, 60, 120, 120));
  QFont title;
  title.setPixelSize(46);
  title.setBold(true);
  p.setFont(title);
  p.setPen(Qt::white);
  p.drawText(QRectF(30, 60, 280, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Pelmora"));
  QFont subtitle;
  subtitle.setPixelSize(18);
  p.setFont(subtitle);
  p.drawText(QRectF(32, 122, 280, 30), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("宝贝复制 · 数据包生成"));
  QFont small;
  small.setPixelSize(13);
  p.setFont(small);
  p.setPen(QColor(255, 255, 255, 190));
  p.drawText(QRectF(32, 152, 280, 24), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("单品 · 列表 · 店铺  —  淘宝助理 4.X / 5.X"));
  p.fillRect(QRectF(0, 236, 460, 44), QColor(0, 0, 0, 70));
  p.drawText(QRectF(32, 236, 400, 44), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("版本 V" PELMORA_VERSION));
  return image;
}

QImage Banner(int item_number, const QString& caption) {
  QImage image = Canvas(704, 38);
  QPainter p(&image);
  Antialias(p);
  const QColor colour = BannerColour(item_number);
  QLinearGradient fill(0, 0, 704, 0);
  fill.setColorAt(0, colour.darker(125));
  fill.setColorAt(0.35, colour);
  fill.setColorAt(1, colour.lighter(150));
  p.fillRect(image.rect(), fill);
  QLinearGradient gloss(0, 0, 0, 38);
  gloss.setColorAt(0, QColor(255, 255, 255, 70));
  gloss.setColorAt(0.5, QColor(255, 255, 255, 10));
  gloss.setColorAt(1, QColor(0, 0, 0, 30));
  p.fillRect(image.rect(), gloss);
  for (int i = 0; i < 5; ++i) {
    p.setPen(QPen(QColor(255, 255, 255, 22), 10));
    p.drawLine(QPointF(560 + i * 34, 42), QPointF(600 + i * 34, -4));
  }
  // The left 160 pixels are the banner's own; its text starts right of them.
  DrawMark(p, QRectF(10, 4, 30, 30));
  QFont font;
  font.setPixelSize(16);
  font.setBold(true);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(QRectF(48, 0, 110, 38), Qt::AlignLeft | Qt::AlignVCenter, caption);
  return image;
}

QByteArray NavigationIcon(int item_number) {
  QImage image = Canvas(36, 36);
  {
    QPainter p(&image);
    Antialias(p);
    switch (item_number) {
      case 1:
        DrawHome(p);
        break;
      case 2:
        DrawSingle(p);
        break;
      case 3:
        DrawList(p);
        break;
      case 4:
        DrawShop(p);
        break;
      case 5:
        DrawGear(p);
        break;
      case 6:
        DrawHelp(p);
        break;
      default:
        DrawExit(p);
        break;
    }
  }
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return png;
}

QIcon WindowIcon() {
  QIcon icon;
  for (const int side : {16, 24, 32, 48, 64, 128}) {
    QImage image = Canvas(side, side);
    QPainter p(&image);
    Antialias(p);
    QPainterPath back;
    back.addRoundedRect(QRectF(0, 0, side, side), side * 0.2, side * 0.2);
    p.fillPath(back, kBlue);
    DrawMark(p, QRectF(side * 0.1, side * 0.1, side * 0.8, side * 0.8));
    p.end();
    icon.addPixmap(QPixmap::fromImage(image));
  }
  return icon;
}

}  // namespace pelmora::pictures

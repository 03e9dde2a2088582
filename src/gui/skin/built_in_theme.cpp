#include "gui/skin/built_in_theme.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMainWindow>
#include <QMenuBar>
#include <QRegularExpression>
#include <QStyle>
#include <algorithm>
#include <cmath>

namespace pelmora {
namespace {

constexpr char kSkinned[] = "skinned";
constexpr char kTitled[] = "titled";

QByteArray ReadResource(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

float TowardsEnd(float value, int percent) {
  const float share = static_cast<float>(std::clamp(percent, -100, 100)) / 100.0f;
  return share > 0 ? value + (1.0f - value) * share : value + value * share;
}

void Repolish(QWidget* widget) {
  widget->style()->unpolish(widget);
  widget->style()->polish(widget);
  widget->update();
}

QMenuBar* MenuBarOf(QWidget* window) {
  if (auto* main_window = qobject_cast<QMainWindow*>(window)) {
    return qobject_cast<QMenuBar*>(main_window->menuWidget());
  }
  return window->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
}

// Every role of every group set on its own, so that a widget given it inherits nothing from the
// application's palette.
QPalette Explicit(const QPalette& palette) {
  QPalette result;
  for (int group = 0; group < QPalette::NColorGroups; ++group) {
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
      const auto g = static_cast<QPalette::ColorGroup>(group);
      const auto r = static_cast<QPalette::ColorRole>(role);
      result.setBrush(g, r, palette.brush(g, r));
    }
  }
  return result;
}

}  // namespace

QColor ShiftHsv(const QColor& colour, int hue, int saturation, int brightness) {
  float h = 0;
  float s = 0;
  float v = 0;
  float a = 0;
  colour.toHsv().getHsvF(&h, &s, &v, &a);
  if (h >= 0) {  // a grey has no hue to turn
    h = std::fmod(h + static_cast<float>(hue) / 360.0f, 1.0f);
    if (h < 0) h += 1.0f;
  }
  // Back to 8 bits a channel, as the theme's colours are written: no shift is no change.
  return QColor::fromRgba(
      QColor::fromHsvF(h, TowardsEnd(s, saturation), TowardsEnd(v, brightness), a).rgba());
}

BuiltInTheme::BuiltInTheme() {
  const QJsonObject colours =
      QJsonDocument::fromJson(ReadResource(QStringLiteral(":/theme/colours.json"))).object();
  for (auto it = colours.begin(); it != colours.end(); ++it) {
    const QColor colour = QColor::fromString(it.value().toString());
    if (colour.isValid()) colours_.insert(it.key(), colour);
  }
  sheet_template_ = QString::fromUtf8(ReadResource(QStringLiteral(":/theme/pelmora.qss")));
}

BuiltInTheme::~BuiltInTheme() {
  if (!attached_ || qApp == nullptr) return;
  qApp->removeEventFilter(this);
  qApp->setStyleSheet(sheet_before_);
  QApplication::setPalette(palette_before_);
}

void BuiltInTheme::Attach(int hue, int saturation, int brightness) {
  if (!attached_) {
    palette_before_ = QApplication::palette();
    sheet_before_ = qApp->styleSheet();
    // Widgets made from now on are marked when they are polished, before the sheet is read.
    qApp->installEventFilter(this);
    for (QWidget* widget : QApplication::allWidgets()) {
      if (!IsDetached(widget)) widget->setProperty(kSkinned, true);
    }
    attached_ = true;
  }
  Adjust(hue, saturation, brightness);
}

void BuiltInTheme::Adjust(int hue, int saturation, int brightness) {
  hue_ = hue;
  saturation_ = saturation;
  brightness_ = brightness;
  if (attached_) Apply();
}

void BuiltInTheme::StyleTitleMenuBar(QWidget* window, bool enable, int title_height, int menu_x,
                                     int /*menu_y*/) {
  if (window == nullptr) return;
  QMenuBar* menu_bar = MenuBarOf(window);
  if (menu_bar == nullptr) return;
  menu_bar->setProperty(kTitled, enable);
  menu_bar->setStyleSheet(enable
                              ? QStringLiteral("QMenuBar { min-height: %1px; padding-left: %2px; }")
                                    .arg(title_height)
                                    .arg(menu_x)
                              : QString());
  Repolish(menu_bar);
}

void BuiltInTheme::Detach(QWidget* widget) {
  if (widget == nullptr) return;
  detached_.removeAll(nullptr);
  detached_.append(widget);
  KeepOut(widget, Polish::kDone);
  for (QWidget* child : widget->findChildren<QWidget*>()) KeepOut(child, Polish::kDone);
}

QColor BuiltInTheme::Colour(const QString& name) const {
  return ShiftHsv(colours_.value(name), hue_ - kSkinStartHue, saturation_ - kSkinStartSaturation,
                  brightness_ - kSkinStartBrightness);
}

QPalette BuiltInTheme::Palette() const {
  QPalette palette(Colour("button"), Colour("window"));
  const std::pair<QPalette::ColorRole, const char*> roles[] = {
      {QPalette::Window, "window"},
      {QPalette::WindowText, "window_text"},
      {QPalette::Base, "base"},
      {QPalette::AlternateBase, "alternate_base"},
      {QPalette::Text, "text"},
      {QPalette::Button, "button"},
      {QPalette::ButtonText, "button_text"},
      {QPalette::Highlight, "highlight"},
      {QPalette::HighlightedText, "highlighted_text"},
      {QPalette::ToolTipBase, "tooltip_base"},
      {QPalette::ToolTipText, "tooltip_text"},
      {QPalette::PlaceholderText, "placeholder_text"},
      {QPalette::Link, "link"},
      {QPalette::LinkVisited, "link"},
  };
  for (const auto& [role, name] : roles) palette.setColor(role, Colour(name));
  const QColor disabled = Colour("placeholder_text");
  for (const QPalette::ColorRole role :
       {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    palette.setColor(QPalette::Disabled, role, disabled);
  }
  return palette;
}

QString BuiltInTheme::StyleSheet() const {
  static const QRegularExpression kColourName(QStringLiteral("@([a-z_]+)"));
  QString sheet;
  qsizetype done = 0;
  for (auto it = kColourName.globalMatch(sheet_template_); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    sheet += QStringView(sheet_template_).mid(done, match.capturedStart() - done);
    const QString name = match.captured(1);
    sheet += colours_.contains(name) ? Colour(name).name() : match.captured();
    done = match.capturedEnd();
  }
  sheet += QStringView(sheet_template_).mid(done);
  return sheet;
}

bool BuiltInTheme::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Polish && watched->isWidgetType()) {
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->property(kSkinned).isValid()) return false;
    if (IsDetached(widget)) {
      KeepOut(widget, Polish::kUnderWay);
    } else {
      widget->setProperty(kSkinned, true);
    }
  }
  return false;
}

bool BuiltInTheme::IsDetached(const QWidget* widget) const {
  for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    if (std::any_of(detached_.begin(), detached_.end(),
                    [w](const QPointer<QWidget>& d) { return d.data() == w; })) {
      return true;
    }
  }
  return false;
}

void BuiltInTheme::KeepOut(QWidget* widget, Polish polish) {
  widget->setProperty(kSkinned, false);
  // A style sheet's polish remembers the widget's palette and puts it back at every repolish, so
  // the palette is given between unpolish and polish. Each widget gets it itself, as a widget
  // styled by a sheet inherits no palette from its parent.
  const bool polished = polish == Polish::kDone;
  if (polished) widget->style()->unpolish(widget);
  widget->setPalette(Explicit(attached_ ? palette_before_ : QApplication::palette()));
  if (polished) {
    widget->style()->polish(widget);
    widget->update();
  }
}

void BuiltInTheme::Apply() {
  QApplication::setPalette(Palette());
  qApp->setStyleSheet(StyleSheet());
}

}  // namespace pelmora

#pragma once

#include <QColor>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace pelmora {

// The colour adjustment at which the built-in theme shows its colours unchanged: the one the main
// window applies right after attaching the skin. Other adjustments shift hue, saturation and
// brightness from there.
inline constexpr int kSkinStartHue = 180;
inline constexpr int kSkinStartSaturation = -14;
inline constexpr int kSkinStartBrightness = 10;

// A colour moved by a hue rotation in degrees and by saturation and brightness in percent
// (-100 .. 100) of the way towards none or full.
QColor ShiftHsv(const QColor& colour, int hue, int saturation, int brightness);

// Our own look where the skin kit is not available: a palette and a style sheet in the navigation
// bar's blue, both drawn from the colours of the theme's resources, for the whole application.
// The sheet's rules match only widgets marked "skinned"; every widget is marked when it is
// polished, except those kept out with Detach and everything inside them.
class BuiltInTheme : public QObject {
  Q_OBJECT

 public:
  BuiltInTheme();
  // Gives the application back its palette and style sheet of before the theme.
  ~BuiltInTheme() override;

  void Attach(int hue, int saturation, int brightness);
  void Adjust(int hue, int saturation, int brightness);
  // The title bar is the system's under Qt; what the theme can reach is the window's menu bar:
  // drawn in the title colours, at least `title_height` high, its items from `menu_x`. The kit's
  // `menu_y` places its menu inside its own drawn title area, which Qt does not have.
  void StyleTitleMenuBar(QWidget* window, bool enable, int title_height, int menu_x, int menu_y);
  // `widget` and its children keep the look they had without the theme: the palette of before
  // the theme, and no rule of its style sheet.
  void Detach(QWidget* widget);

  bool attached() const { return attached_; }
  // The theme's colour `name` (as in its colours.json) at the current adjustment.
  QColor Colour(const QString& name) const;
  QPalette Palette() const;
  QString StyleSheet() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool IsDetached(const QWidget* widget) const;
  // Whether a widget being kept out was polished as a skinned widget already, and must be
  // polished again, or is being polished now.
  enum class Polish { kDone, kUnderWay };
  // Unmarks `widget` and gives it the palette of before the theme.
  void KeepOut(QWidget* widget, Polish polish);
  void Apply();

  QMap<QString, QColor> colours_;
  QString sheet_template_;
  QPalette palette_before_;
  QString sheet_before_;
  QList<QPointer<QWidget>> detached_;
  bool attached_ = false;
  int hue_ = 0;
  int saturation_ = 0;
  int brightness_ = 0;
};

}  // namespace pelmora

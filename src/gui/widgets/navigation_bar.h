#pragma once

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

namespace pelmora {

struct NavigationBarStyle {
  int item_width = 65;
  int item_height = 58;
  QColor text_colour{0xFF, 0xFF, 0xFF};
  QColor background_colour{0x18, 0x47, 0xB3};
  QByteArray background_picture;
  bool radio_mode = true;
};

// A horizontal strip of picture-and-caption buttons that paints itself. Items are numbered
// from 1; item n occupies x = (n - 1) * W + 5 * n, width W, from the top edge. Everything is
// drawn into an off-screen picture of the whole bar, which is redrawn completely only after
// a size change or Repaint(); hover and clicks redraw just the items they concern.
class NavigationBar : public QWidget {
  Q_OBJECT

 public:
  // Where an item's caption goes.
  enum class CaptionPlace { kBelowPicture, kBesidePicture };
  // Outside radio mode, a click on a toggle checks it on and off; a button only reports it.
  enum class ItemKind { kButton, kToggle };

  explicit NavigationBar(const NavigationBarStyle& style, QWidget* parent = nullptr);

  void SetClickCallback(std::function<void(int item_number)> callback);
  // Returns the new item's number. In radio mode the first item added is checked.
  int AddItem(const QByteArray& picture, const QString& caption,
              CaptionPlace caption_place = CaptionPlace::kBelowPicture, const QString& tooltip = {},
              ItemKind kind = ItemKind::kButton);
  void AddSeparator(int item_number);
  void Repaint();
  // Acts exactly as a click on the item would, notification included.
  void CheckItem(int item_number);
  // Only x is tested: the item n with x_n < x <= x_n + W; 0 for none.
  int ItemAt(double x) const;

  int checked_item() const { return checked_item_; }
  int hovered_item() const { return hovered_item_; }
  int item_count() const { return static_cast<int>(items_.size()); }
  bool IsItemChecked(int item_number) const;
  bool IsItemCheckable(int item_number) const;
  QString ItemCaption(int item_number) const;
  QString ItemTooltip(int item_number) const;
  QRect ItemRect(int item_number) const;

  // "宋体" where installed, else an installed Simplified Chinese family.
  static QString CaptionFontFamily();

  QSize sizeHint() const override;

 signals:
  void ItemClicked(int item_number);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  struct Item {
    QImage picture;
    QString caption;
    CaptionPlace caption_place = CaptionPlace::kBelowPicture;
    QString tooltip;
    ItemKind kind = ItemKind::kButton;
    bool checked = false;
  };
  enum class Look { kNormal, kHovered, kChecked, kPressed };

  bool IsValidItem(int item_number) const;
  void Click(int item_number);
  void Notify(int item_number);
  void SetHoveredItem(int item_number);
  void ClearPressed();
  Look LookOf(int item_number) const;

  void RedrawAll();
  // Redraws one item in the off-screen picture and invalidates only its rectangle.
  void RedrawItem(int item_number);
  void DrawBackground(QPainter& painter, const QRectF& area) const;
  void DrawSeparators(QPainter& painter) const;
  void DrawItem(QPainter& painter, int item_number) const;
  void DrawHighlight(QPainter& painter, const QRectF& item_rect, Look look) const;
  void DrawContent(QPainter& painter, const Item& item, const QRectF& item_rect) const;
  void AnnounceState(int item_number);

  NavigationBarStyle style_;
  QImage background_;
  QFont caption_font_;
  std::vector<Item> items_;
  std::vector<int> separators_;
  int hovered_item_ = 0;
  int checked_item_ = 0;
  int pressed_item_ = 0;
  std::function<void(int)> click_callback_;
  QImage off_screen_;
  bool full_redraw_ = true;
};

}  // namespace pelmora

#pragma once
// TEMP stand-in until the real navigation bar is merged.
#include <QByteArray>
#include <QColor>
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

class NavigationBar : public QWidget {
  Q_OBJECT
 public:
  explicit NavigationBar(const NavigationBarStyle& style, QWidget* parent = nullptr);
  void SetClickCallback(std::function<void(int item_number)> callback);
  int AddItem(const QByteArray& picture, const QString& caption, bool caption_beside = false,
              const QString& tooltip = {}, bool toggles = false);
  void AddSeparator(int item_number);
  void Repaint();
  void CheckItem(int item_number);
  int ItemAt(double x) const;
  int checked_item() const { return checked_; }
  int hovered_item() const { return 0; }
  int item_count() const { return static_cast<int>(captions_.size()); }
  QRect ItemRect(int item_number) const;

 signals:
  void ItemClicked(int item_number);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  NavigationBarStyle style_;
  std::function<void(int)> callback_;
  std::vector<QString> captions_;
  std::vector<QImage> pictures_;
  int checked_ = 0;
};

}  // namespace pelmora

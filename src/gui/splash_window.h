#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

namespace pelmora {

// The window shown while the program starts: the picture, a status line and "进度条1".
class SplashWindow : public QWidget {
  Q_OBJECT

 public:
  explicit SplashWindow(QWidget* parent = nullptr);

  void SetStatus(const QString& text);
  void SetProgress(int value);

  QString status() const;
  int progress() const;

 private:
  QLabel* picture_;
  QLabel* status_;
  QProgressBar* progress_;
};

}  // namespace pelmora

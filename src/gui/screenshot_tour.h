#pragma once

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

class QWidget;

namespace pelmora {

class CollectionPage;
class MainWindow;

// --screenshot: once the window is up, a picture of each page goes into a folder. Given an
// address, the tour then collects it in mode "店铺", generates the package, and takes the
// collection page during the job and the completion window; then it collects the shop again,
// stops that job with 是 a third of the way, and takes the completion window with its failures
// and the list of them. Every step waits on a timer; the tour never blocks the event loop. It
// prints where each picture and the package went.
class ScreenshotTour : public QObject {
  Q_OBJECT

 public:
  ScreenshotTour(MainWindow& window, QString folder, QString shop_address,
                 QObject* parent = nullptr);

  void Start();

 signals:
  void Finished(bool ok);

 private:
  void TakePagePictures();
  void Collect();
  void Generate();
  void GenerateAndStop();
  void SaveStoppedJob(CollectionPage& page);
  // Clicks `answer` of the message box that is up, if one is; true when it did.
  static bool AnswerBox(QMessageBox::StandardButton answer);
  // With the skin's sliders on the window, a last picture after a hue change; then Finished.
  void Finish(bool ok);
  void Save(QWidget& widget, const QString& name);
  // Runs `next` once `ready` holds, checking every 100 ms; gives up after `limit_ms`.
  void When(std::function<bool()> ready, std::function<void()> next, int limit_ms);

  MainWindow& window_;
  const QString folder_;
  const QString shop_address_;
  QTimer poll_;
  int waited_ms_ = 0;
};

}  // namespace pelmora

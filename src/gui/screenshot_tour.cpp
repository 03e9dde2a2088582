#include "gui/screenshot_tour.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <cstdio>

#include "acquire/item_collector.h"
#include "gui/dialogs/completion_window.h"
#include "gui/dialogs/failure_list_window.h"
#include "gui/main_window.h"
#include "gui/models/item_list_model.h"
#include "gui/object_names.h"
#include "gui/pages/collection_page.h"
#include "gui/widgets/address_box.h"
#include "session/session.h"

namespace pelmora {
namespace {

constexpr int kPollMs = 100;
constexpr int kPagesLoadMs = 1500;  // the news and help pages arrive
constexpr int kLimitMs = 120000;
constexpr int kHueShift = 120;  // degrees, from the start look

}  // namespace

ScreenshotTour::ScreenshotTour(MainWindow& window, QString folder, QString shop_address,
                               QObject* parent)
    : QObject(parent),
      window_(window),
      folder_(std::move(folder)),
      shop_address_(std::move(shop_address)) {
  poll_.setInterval(kPollMs);
}

void ScreenshotTour::Start() {
  QDir().mkpath(folder_);
  When([this] { return window_.isVisible(); },
       [this] { QTimer::singleShot(kPagesLoadMs, this, &ScreenshotTour::TakePagePictures); },
       kLimitMs);
}

void ScreenshotTour::TakePagePictures() {
  struct Shot {
    int item;
    const char* name;
  };
  for (const Shot shot :
       {Shot{1, "start"}, Shot{4, "collection"}, Shot{5, "configuration"}, Shot{6, "help"}}) {
    window_.ShowNavigationItem(shot.item);
    Save(window_, QStringLiteral("window-%1.png").arg(shot.name));
  }
  if (shop_address_.isEmpty()) {
    Finish(true);
    return;
  }
  Collect();
}

void ScreenshotTour::Collect() {
  window_.ShowNavigationItem(4);
  window_.address_box()->setText(shop_address_);
  CollectionPage* page = window_.collection_page();
  page->findChild<QPushButton*>(QString::fromUtf8(object_names::kAddToList))->click();
  When([page] { return page->collector()->Idle() && page->list_model()->rowCount() > 0; },
       [this] { Generate(); }, kLimitMs);
}

void ScreenshotTour::Generate() {
  CollectionPage* page = window_.collection_page();
  std::printf("Collected: %d items\n", page->list_model()->rowCount());
  page->findChild<QPushButton*>(QString::fromUtf8(object_names::kGenerate))->click();
  When(
      [page] {
        const GenerationJob* job = page->job();
        return job == nullptr || !job->running() ||
               job->Totals().successes * 3 >= job->Totals().total;
      },
      [this, page] {
        Save(window_, QStringLiteral("window-collection-job.png"));
        When(
            [page] {
              return page->completion_window() != nullptr && page->completion_window()->isVisible();
            },
            [this, page] {
              Save(*page->completion_window(), QStringLiteral("completion-window.png"));
              const JobTotals totals = page->job()->Totals();
              std::printf("Package: %s (%d of %d items)\n", page->job()->PackageFile().c_str(),
                          totals.successes, totals.total);
              std::fflush(stdout);
              if (totals.written) {
                GenerateAndStop();
              } else {
                Finish(false);
              }
            },
            kLimitMs);
      },
      kLimitMs);
}

void ScreenshotTour::GenerateAndStop() {
  // The shop again, its job stopped with 是 a third of the way: the completion window with
  // failures (the rows the stop left undone) and the list of them.
  CollectionPage* page = window_.collection_page();
  page->completion_window()->close();
  page->findChild<QPushButton*>(QString::fromUtf8(object_names::kAddToList))->click();
  When([page] { return page->collector()->Idle() && page->list_model()->rowCount() > 0; },
       [this, page] {
         page->findChild<QPushButton*>(QString::fromUtf8(object_names::kGenerate))->click();
         When(
             [page] {
               // A question whether to replace a file at the save path is answered 是.
               if (AnswerBox(QMessageBox::Yes)) return false;
               const GenerationJob* job = page->job();
               return job->running() && job->Totals().successes * 3 >= job->Totals().total;
             },
             [this, page] {
               page->findChild<QPushButton*>(QString::fromUtf8(object_names::kStop))->click();
               When([] { return AnswerBox(QMessageBox::Yes); },
                    [this, page] { SaveStoppedJob(*page); }, kLimitMs);
             },
             kLimitMs);
       },
       kLimitMs);
}

void ScreenshotTour::SaveStoppedJob(CollectionPage& page) {
  When(
      [&page] {
        return page.completion_window() != nullptr && page.completion_window()->isVisible();
      },
      [this, &page] {
        CompletionWindow& done = *page.completion_window();
        Save(done, QStringLiteral("completion-window-failures.png"));
        done.findChild<QPushButton*>(QString::fromUtf8(object_names::kShowFailureList))->click();
        if (done.failure_list() != nullptr) {
          Save(*done.failure_list(), QStringLiteral("failure-list.png"));
          done.failure_list()->close();
        }
        const JobTotals totals = page.job()->Totals();
        std::printf("Stopped job: %d of %d items copied, %d failed\n", totals.successes,
                    totals.total, totals.failures);
        std::fflush(stdout);
        done.close();
        Finish(totals.written && totals.failures > 0);
      },
      kLimitMs);
}

bool ScreenshotTour::AnswerBox(QMessageBox::StandardButton answer) {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (box == nullptr || box->button(answer) == nullptr) return false;
  box->button(answer)->click();
  return true;
}

void ScreenshotTour::Finish(bool ok) {
  // Last, as it changes the look of every later picture: the hue slider moved and let go.
  if (auto* hue = window_.findChild<QSlider*>(QString::fromUtf8(object_names::kHueSlider));
      hue != nullptr) {
    window_.ShowNavigationItem(1);
    hue->setSliderPosition(hue->sliderPosition() + kHueShift);
    const QPointF inside(2, 2);
    QMouseEvent release(QEvent::MouseButtonRelease, inside, hue->mapToGlobal(inside),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(hue, &release);
    Save(window_, QStringLiteral("window-hue-shifted.png"));
  }
  emit Finished(ok);
}

void ScreenshotTour::Save(QWidget& widget, const QString& name) {
  const QString path = QDir(folder_).filePath(name);
  if (widget.grab().save(path)) std::printf("Screenshot: %s\n", qPrintable(path));
  std::fflush(stdout);
}

void ScreenshotTour::When(std::function<bool()> ready, std::function<void()> next, int limit_ms) {
  poll_.disconnect(this);
  waited_ms_ = 0;
  connect(&poll_, &QTimer::timeout, this, [this, ready, next, limit_ms] {
    waited_ms_ += kPollMs;
    if (ready()) {
      poll_.stop();
      next();
    } else if (waited_ms_ >= limit_ms) {
      poll_.stop();
      std::fprintf(stderr, "pelmora: the screenshot tour waited in vain\n");
      emit Finished(false);
    }
  });
  poll_.start();
}

}  // namespace pelmora

// 10 000 rows added to the list from five threads while the window runs: how long the event
// loop's longest pause is (a 5 ms timer's largest gap), how soon the view holds every row, and
// the process's CPU (user + sys) over the run. Not a Google Benchmark: the figure is a property
// of a running event loop. Run by hand: build/bench/window_rows_bench [RUNS]
// (offscreen unless QT_QPA_PLATFORM says otherwise).
//
// Measured on Debian 12, GCC 12, RelWithDebInfo, 15 cores shared with other builds:
//   quiet machine, 5 runs:   largest gap 5.9 / 5.9 / 9.2 ms (min / median / max), all rows shown
//                            1005 / 1018 / 1019 ms after the first, CPU 215 / 239 / 261 ms
//   load average 25, 7 runs: largest gap 7.5 / 8.9 / 12.3 ms, rows shown 1002 / 1016 / 1024 ms,
//                            CPU 207 / 212 / 231 ms
// The rows arrive over 1000 ms, so the view trails the last one by one batch (~20 ms) at most.

#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "gui/main_window.h"
#include "gui/models/item_list_model.h"
#include "gui/pages/collection_page.h"
#include "session/session.h"
#include "support/temporary_folder.h"

namespace {

constexpr int kWriters = 5;
constexpr int kRowsEach = 2000;
constexpr int kRowsPerSecond = 10000;  // all writers together, as fast page readers add them

struct RunFigures {
  double largest_gap_ms = 0;
  double mirrored_after_ms = 0;  // from the first row to the view holding all of them
  double cpu_ms = 0;
  bool scrolled = false;
};

double CpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

RunFigures Run() {
  pelmora::testing::TemporaryFolder folder;
  pelmora::testing::WriteFile(folder / "options" / "services.ini", "[services]\r\nnews_page=\r\n");
  pelmora::Session session(folder.path());
  pelmora::MainWindow window(session);
  window.FinishLayout();
  window.show();
  window.ShowNavigationItem(2);
  QTableView* view = window.collection_page()->list_view();
  pelmora::ItemListModel* model = window.collection_page()->list_model();
  for (int i = 0; i < 20; ++i) QApplication::processEvents();

  RunFigures figures;
  QElapsedTimer clock;
  qint64 last_tick = 0;
  QTimer ticker;
  ticker.setTimerType(Qt::PreciseTimer);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    figures.largest_gap_ms = std::max(figures.largest_gap_ms, (now - last_tick) / 1e6);
    last_tick = now;
  });
  // The user scrolls to the end while the rows come in.
  QTimer scroller;
  QObject::connect(&scroller, &QTimer::timeout, view, &QTableView::scrollToBottom);

  const double cpu_before = CpuMs();
  clock.start();
  ticker.start(5);
  scroller.start(50);
  std::vector<std::jthread> writers;
  for (int writer = 0; writer < kWriters; ++writer) {
    writers.emplace_back([&session, writer] {
      const auto start = std::chrono::steady_clock::now();
      const auto period = std::chrono::microseconds(1'000'000 * kWriters / kRowsPerSecond);
      for (int i = 0; i < kRowsEach; ++i) {
        const std::string id = std::to_string(writer * kRowsEach + i);
        session.store().AppendRow(
            {"宝贝 " + id, "9.90", "http://item.example/item.htm?id=" + id, id});
        std::this_thread::sleep_until(start + period * (i + 1));
      }
    });
  }
  const int total = kWriters * kRowsEach;
  QEventLoop until_mirrored;
  QObject::connect(model, &pelmora::ItemListModel::RowCountChanged, &until_mirrored,
                   [&until_mirrored, total](int rows) {
                     if (rows >= total) until_mirrored.quit();
                   });
  until_mirrored.exec();
  figures.mirrored_after_ms = clock.nsecsElapsed() / 1e6;
  writers.clear();
  view->scrollToBottom();
  QApplication::processEvents();
  const QRect last = view->visualRect(model->index(total - 1, 0));
  figures.scrolled = view->viewport()->rect().intersects(last) &&
                     view->verticalScrollBar()->value() == view->verticalScrollBar()->maximum();
  figures.cpu_ms = CpuMs() - cpu_before;
  return figures;
}

void Report(const char* what, std::vector<double> values) {
  std::sort(values.begin(), values.end());
  std::printf("%-34s min %8.1f  median %8.1f  max %8.1f\n", what, values.front(),
              values[values.size() / 2], values.back());
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  std::vector<double> gaps, mirrored, cpu;
  bool scrolled = true;
  for (int run = 0; run < runs; ++run) {
    const RunFigures figures = Run();
    gaps.push_back(figures.largest_gap_ms);
    mirrored.push_back(figures.mirrored_after_ms);
    cpu.push_back(figures.cpu_ms);
    scrolled = scrolled && figures.scrolled;
  }
  std::printf("%d rows from %d threads at %d rows/s, %d runs\n", kWriters * kRowsEach, kWriters,
              kRowsPerSecond, runs);
  Report("largest gap of a 5 ms timer (ms)", gaps);
  Report("all rows in the view after (ms)", mirrored);
  Report("CPU user+sys over the run (ms)", cpu);
  std::printf("scrolled to the last row: %s\n", scrolled ? "yes" : "no");
  return scrolled ? 0 : 1;
}

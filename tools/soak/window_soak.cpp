// window_soak: the window's jobs under faults and under stops, offscreen, against the in-process
// sandbox marketplace, with a Session over a temporary run directory. Not a Google Benchmark: it
// prints a table of what held and exits 1 when anything did not. scripts/soak.sh runs it after
// the command-line parts; by hand:
//
//   build/tools/soak/window_soak [--seed N] [--fault-runs N] [--items N] [--stops N] [--latency-ms
//   N]
//
//   --fault-runs N  (1) the large shop collected through "添加到列表", the list cut to --items
//                   items (1000) of which four are the hostile answers, then one job through
//                   "生成数据包" under 5 % each of requests hanging past a 1 s time-out, resets,
//                   cut-off bodies, error answers and bad pictures. Afterwards package_check's
//                   checks, and the list in the window holds exactly the failures.
//   --stops N       (200) jobs of 100 to 200 items at --latency-ms (3) per answer, stopped at a
//                   random moment through "停止" answered 是 or 否, or held with "暂停" and then
//                   stopped with 是. 是: the package holds exactly the rows finished before the
//                   stop and the list keeps the rest; 否: no package (an earlier file at the save
//                   path stays as it was) and the list as it was; paused: nothing moves.
//
// Every wait has a bound; a run that does not end in it counts as stuck, and a watchdog ends the
// program when even that wait cannot return (a deadlocked UI thread).

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/stoppable_wait.h"
#include "base/utf8_path.h"
#include "gui/dialogs/completion_window.h"
#include "gui/dialogs/dialogs.h"
#include "gui/main_window.h"
#include "gui/models/item_list_model.h"
#include "gui/pages/collection_page.h"
#include "gui/widgets/address_box.h"
#include "listio/list_file.h"
#include "sandbox/sandbox.h"
#include "session/session.h"
#include "soak/package_checks.h"
#include "support/temporary_folder.h"
#include "text/encoding.h"
#include "text/pcre2_pattern.h"

namespace {

namespace fs = std::filesystem;
using pelmora::ItemEntry;
using pelmora::PatternOptions;
using pelmora::Pcre2Pattern;
using pelmora::RegexMatch;
using pelmora::soak::CheckReport;
using Clock = std::chrono::steady_clock;

constexpr int kShopMode = 4;  // the navigation item "店铺采集"
constexpr int kCollectBoundS = 900;
constexpr int kJobBoundS = 1800;
constexpr int kStopBoundS = 20;       // from "停止" to the job's end
constexpr int kSettleMs = 5000;       // a finished job's window and controls come
constexpr int kPauseSettleMs = 500;   // items in flight at "暂停" finish their step
constexpr int kWatchdogSlackS = 120;  // beyond a wait's own bound

struct Options {
  unsigned seed = 1;
  int fault_runs = 1;
  int items = 1000;
  int stops = 200;
  int latency_ms = 3;
};

// Ends the program when the UI thread has not come back from a bounded wait in time: a wait that
// cannot return is a deadlock, and the soak must say so rather than hang.
class Watchdog {
 public:
  Watchdog() : thread_([this](std::stop_token stop) { Watch(stop); }) {}

  void Arm(std::string what, int seconds) {
    std::lock_guard lock(mutex_);
    what_ = std::move(what);
    deadline_ = Clock::now() + std::chrono::seconds(seconds + kWatchdogSlackS);
    armed_ = true;
  }
  void Disarm() {
    std::lock_guard lock(mutex_);
    armed_ = false;
  }

 private:
  void Watch(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    while (!stop.stop_requested()) {
      if (armed_ && Clock::now() > deadline_) {
        std::printf("STUCK: %s: the window did not come back; ending\n", what_.c_str());
        std::fflush(stdout);
        std::_Exit(1);
      }
      pelmora::SleepUnlessStopped(changed_, lock, stop, std::chrono::milliseconds(200));
    }
  }

  std::mutex mutex_;
  std::condition_variable_any changed_;
  bool armed_ = false;
  std::string what_;
  Clock::time_point deadline_;
  std::jthread thread_;  // last: stopped before the rest goes
};

// A message box nobody answered in advance would wait for a click forever: each one is closed
// and counted.
class UnaskedBoxes : public QObject {
 public:
  UnaskedBoxes() {
    connect(&timer_, &QTimer::timeout, this, [this] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        texts_.push_back(box != nullptr ? box->text().toStdString() : "a modal window");
        modal->close();
      }
    });
    timer_.start(100);
  }
  std::vector<std::string> Take() { return std::exchange(texts_, {}); }

 private:
  QTimer timer_;
  std::vector<std::string> texts_;
};

// Every line of the operation record since the last Clear(), from whichever thread wrote it.
class RecordTap {
 public:
  void Add(const std::string& line) {
    std::lock_guard lock(mutex_);
    lines_.push_back(line);
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
  }
  std::vector<std::string> Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

// One Session over the run directory and its window, shown offscreen.
struct Harness {
  std::unique_ptr<pelmora::Session> session;
  std::unique_ptr<pelmora::MainWindow> window;

  Harness(const fs::path& run_directory, const std::shared_ptr<RecordTap>& tap) {
    session = std::make_unique<pelmora::Session>(run_directory);
    session->log().AddObserver([tap](const std::string& line) { tap->Add(line); });
  }
  bool Open() {
    if (!session->LoadCredentials()) return false;
    window = std::make_unique<pelmora::MainWindow>(*session);
    window->FinishLayout();
    window->show();
    window->ShowNavigationItem(kShopMode);
    return QTest::qWaitForWindowExposed(window.get());
  }
  pelmora::CollectionPage* page() const { return window->collection_page(); }
  template <typename Widget>
  Widget* Find(const char* name) const {
    auto* widget = window->findChild<Widget*>(QString::fromUtf8(name));
    if (widget == nullptr) {
      std::printf("window_soak: the window has no control %s\n", name);
      std::exit(2);
    }
    return widget;
  }
  void Click(const char* name) const { QTest::mouseClick(Find<QPushButton>(name), Qt::LeftButton); }
  bool Running() const { return page()->job() != nullptr && page()->job()->running(); }
  int Successes() const { return page()->job() == nullptr ? 0 : page()->job()->Totals().successes; }
  bool CompletionShown() const {
    return page()->completion_window() != nullptr && page()->completion_window()->isVisible();
  }
  void CloseCompletion() const {
    if (CompletionShown()) page()->completion_window()->close();
  }
  // The completion window's three totals lines, in the format pelmora-cli prints them.
  std::string CompletionTotals() const {
    std::string text;
    for (const char* name : {"透明标签4", "透明标签2", "透明标签3"}) {
      const auto* label = page()->completion_window()->findChild<QLabel*>(QString::fromUtf8(name));
      text += label->text().toStdString() + "\n";
    }
    return text;
  }
  std::vector<ItemEntry> ListRows() const {
    page()->list_model()->Flush();
    std::vector<ItemEntry> rows;
    for (int row = 0; row < page()->list_model()->rowCount(); ++row) {
      rows.push_back(page()->list_model()->Entry(row));
    }
    return rows;
  }
  // "导入列表" with the file dialog and the notice after it answered in advance.
  void Import(const fs::path& list) const {
    pelmora::Dialogs::SetNextFileName(QString::fromStdString(pelmora::PathUtf8(list)));
    pelmora::Dialogs::SetNextAnswer(QMessageBox::Ok);
    Click("添加到列表1");
    page()->list_model()->Flush();
  }
};

bool WaitUntil(const std::function<bool()>& ready, int milliseconds) {
  return QTest::qWaitFor(ready, milliseconds);
}

std::vector<std::string> Ids(const std::vector<ItemEntry>& rows) {
  std::vector<std::string> ids;
  for (const ItemEntry& row : rows) ids.push_back(row.item_id);
  return ids;
}

std::string ReadBytes(const fs::path& path) { return pelmora::testing::ReadFile(path); }

void WriteList(const fs::path& path, const std::vector<ItemEntry>& rows) {
  fs::create_directories(path.parent_path());
  const pelmora::Bytes bytes = pelmora::Utf8ToGbk(pelmora::ListFileText(rows));
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

std::size_t LargestShop(const pelmora::Sandbox& sandbox) {
  const auto& shops = sandbox.GetCatalogue().Shops();
  return static_cast<std::size_t>(std::max_element(shops.begin(), shops.end(),
                                                   [](const auto& a, const auto& b) {
                                                     return a.items.size() < b.items.size();
                                                   }) -
                                  shops.begin());
}

// The list rows whose "下载完成！" line the record holds: the rows a worker finished.
std::set<std::string> FinishedIds(const std::vector<std::string>& lines,
                                  const std::vector<ItemEntry>& list) {
  // PCRE2, not <regex>: GCC 12 warns inside <regex> under the sanitizers.
  static Pcre2Pattern done("第：(\\d+)/\\d+ 个宝贝 下载完成！",
                           PatternOptions{.ignore_case = false});
  std::set<std::string> ids;
  for (const std::string& line : lines) {
    const std::vector<RegexMatch> matches = done.FindAll(line, 1);
    if (matches.empty()) continue;
    const std::size_t row = std::stoul(matches.front()[1]);
    if (row >= 1 && row <= list.size()) ids.insert(list[row - 1].item_id);
  }
  return ids;
}

bool HasLine(const std::vector<std::string>& lines, const std::string& part) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& line) { return line.find(part) != std::string::npos; });
}

std::string Join(const std::vector<std::string>& texts) {
  std::string joined;
  for (const std::string& text : texts) joined += (joined.empty() ? "" : "; ") + text;
  return joined;
}

void CheckNoUnaskedBox(CheckReport& report, UnaskedBoxes& boxes) {
  const std::vector<std::string> unasked = boxes.Take();
  report.Check(unasked.empty(), "no message box came unasked", Join(unasked));
}

void CheckIdleControls(CheckReport& report, const Harness& harness) {
  const bool idle = harness.Find<QPushButton>("开始")->isEnabled() &&
                    !harness.Find<QPushButton>("停止按钮")->isEnabled() &&
                    !harness.Find<QPushButton>("暂停按钮")->isEnabled() &&
                    harness.Find<QTableView>("超级列表框1")->isEnabled();
  report.Check(idle, "the controls are back in their idle state");
}

void CheckMirror(CheckReport& report, const Harness& harness) {
  const std::vector<std::string> shown = Ids(harness.ListRows());
  const std::vector<std::string> stored = Ids(harness.session->store().Rows());
  report.Check(
      shown == stored, "the list view shows the store's rows",
      std::to_string(shown.size()) + " shown, " + std::to_string(stored.size()) + " stored");
  report.Check(harness.Find<QLabel>("透明标签4")->text() == QString::number(shown.size()),
               "the row count label tells the rows");
}

// --- The fault run ---------------------------------------------------------------------------

struct FaultRunResult {
  int collected = 0;
  double collect_s = 0;
  pelmora::JobTotals totals;
  double job_s = 0;
  CheckReport report;
};

FaultRunResult FaultRun(const Options& options, unsigned seed, Watchdog& watchdog,
                        UnaskedBoxes& boxes) {
  FaultRunResult result;
  CheckReport& report = result.report;
  pelmora::SandboxOptions sandbox_options;
  sandbox_options.seed = seed;
  sandbox_options.fetch_timeout_seconds = 1;
  sandbox_options.request_timeout_seconds = 1;
  pelmora::Sandbox sandbox(sandbox_options);
  pelmora::testing::TemporaryFolder folder;
  report.Check(sandbox.Start() && sandbox.WriteRunDirectory(folder.path()), "the sandbox started");
  auto tap = std::make_shared<RecordTap>();
  Harness harness(folder.path(), tap);
  report.Check(harness.Open(), "the credentials loaded and the window is up");
  if (report.failed()) return result;
  pelmora::Dialogs::Reset();

  pelmora::SandboxFaults faults;
  faults.hang_share = faults.reset_share = faults.truncate_share = faults.error_share = 0.05;
  faults.hang_ms = 2000;
  faults.picture_failure_share = 0.05;
  faults.drip_share = 0.05;
  faults.drip_routes = {"picture"};
  sandbox.SetFaults(faults);

  // The large shop through the address box and "添加到列表".
  const std::string shop = "http://" + sandbox.ShopHost(LargestShop(sandbox)) + "/";
  harness.window->address_box()->setText(QString::fromStdString(shop));
  watchdog.Arm("fault run " + std::to_string(seed) + ": collecting", kCollectBoundS);
  QElapsedTimer clock;
  clock.start();
  harness.Click("添加到列表");
  const bool collected =
      WaitUntil([&] { return harness.page()->collector()->Idle(); }, kCollectBoundS * 1000);
  result.collect_s = clock.elapsed() / 1e3;
  result.collected = static_cast<int>(harness.ListRows().size());
  report.Check(collected && result.collected > 0, "the shop was collected within its bound",
               std::to_string(result.collected) + " rows");
  if (!collected) return result;

  // Cut to `items` rows through the window: select what is beyond and "删除", export the list,
  // add the four hostile answers to the file and import it again.
  const int keep = std::min(result.collected, options.items - 4);
  QTableView* view = harness.Find<QTableView>("超级列表框1");
  auto* model = harness.page()->list_model();
  if (keep < result.collected) {
    view->selectionModel()->select(
        QItemSelection(model->index(keep, 0), model->index(result.collected - 1, 3)),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    harness.Click("按钮6");
  }
  const fs::path list_path = folder / "list.txt";
  pelmora::Dialogs::SetNextFileName(QString::fromStdString(pelmora::PathUtf8(list_path)));
  pelmora::Dialogs::SetNextAnswer(QMessageBox::Ok);
  harness.Click("按钮8");
  {
    std::ofstream list(list_path, std::ios::binary | std::ios::app);
    const std::string host = sandbox.ItemPageHost();
    for (int id = 1; id <= 4; ++id) {
      list << "hostile " << id << "||" << id << "||1.00||http://" << host << "/item.htm?id=" << id
           << "\r\n";
    }
  }
  harness.Import(list_path);
  const std::vector<ItemEntry> list = pelmora::ParseListFile(ReadBytes(list_path));
  report.Check(static_cast<int>(harness.ListRows().size()) == keep + 4 &&
                   static_cast<int>(list.size()) == keep + 4,
               "the list was cut, exported and imported again",
               std::to_string(harness.ListRows().size()) + " rows in the window");

  const fs::path package = folder / "out" / "package.csv";
  fs::create_directories(package.parent_path());
  pelmora::Dialogs::SetNextFileName(QString::fromStdString(pelmora::PathUtf8(package)));
  harness.Click("添加到列表2");  // "更改"
  const QList<pelmora::Dialogs::Shown> asked = pelmora::Dialogs::TakeShown();
  report.Check(asked.size() == 2, "the export and the import told their notices",
               std::to_string(asked.size()) + " notices");

  watchdog.Arm("fault run " + std::to_string(seed) + ": the job", kJobBoundS);
  clock.restart();
  harness.Click("开始");
  const bool ended =
      WaitUntil([&] { return !harness.Running() && harness.CompletionShown(); }, kJobBoundS * 1000);
  result.job_s = clock.elapsed() / 1e3;
  report.Check(ended, "the job ended with its completion window within its bound");
  watchdog.Disarm();
  if (!ended) return result;
  QTest::qWait(50);  // the last queued calls of the job

  result.totals = harness.page()->job()->Totals();
  const std::vector<ItemEntry> left = harness.ListRows();
  pelmora::soak::FinishedJob job{.list_ids = pelmora::soak::ItemIds(list),
                                 .totals_text = harness.CompletionTotals(),
                                 .package = package,
                                 .remaining_ids = pelmora::soak::ItemIds(left)};
  const std::set<std::string> packaged = pelmora::soak::CheckFinishedJob(report, job);
  report.Check(result.totals.total == static_cast<int>(list.size()),
               "the job copied the whole list",
               std::to_string(result.totals.total) + " of " + std::to_string(list.size()));
  std::vector<std::string> failures;
  for (const ItemEntry& row : list) {
    if (!packaged.contains(row.item_id)) failures.push_back(row.item_id);
  }
  report.Check(Ids(left) == failures && static_cast<int>(left.size()) == result.totals.failures,
               "the list in the window holds exactly the failures, in list order",
               std::to_string(left.size()) + " rows, " + std::to_string(result.totals.failures) +
                   " failures");
  CheckMirror(report, harness);
  CheckIdleControls(report, harness);
  CheckNoUnaskedBox(report, boxes);
  return result;
}

// --- The stop runs ---------------------------------------------------------------------------

enum class StopKind { kYes, kNo, kPauseYes };
// The answers as the table names them.
constexpr const char* kKindNames[] = {"stop, yes", "stop, no", "pause, stop, yes"};

struct StopRunResult {
  StopKind kind = StopKind::kYes;
  int items = 0;
  int stopped_at = 0;  // successes when "停止" was clicked
  int successes = 0;
  double stop_ms = -1;  // from "停止" to the idle job; -1 when the job had ended before
  bool stuck = false;
  bool late = false;  // the job had completed before the stop took
  CheckReport report;
};

class StopStress {
 public:
  StopStress(const Options& options, Watchdog& watchdog, UnaskedBoxes& boxes)
      : watchdog_(watchdog),
        boxes_(boxes),
        random_(options.seed),
        sandbox_(SandboxOptionsFor(options)),
        tap_(std::make_shared<RecordTap>()) {}

  // Starts the sandbox and the window and finds the items the marketplace copies whole: a job of
  // the large shop's first 400 items, run to its end and checked.
  bool SetUp(CheckReport& report) {
    report.Check(sandbox_.Start() && sandbox_.WriteRunDirectory(folder_.path()),
                 "the sandbox started");
    if (report.failed() || !OpenHarness(report)) return false;
    const auto& items = sandbox_.GetCatalogue().Shops()[LargestShop(sandbox_)].items;
    std::vector<ItemEntry> rows;
    for (const pelmora::CatalogueItem& item : items) {
      if (rows.size() == 400) break;
      rows.push_back({item.title, item.price,
                      "http://" + sandbox_.ItemPageHost() + "/item.htm?id=" + item.item_id,
                      item.item_id});
    }
    const fs::path list_path = folder_ / "pool" / "list.txt";
    WriteList(list_path, rows);
    harness_->Import(list_path);
    const fs::path package = folder_ / "pool" / "package.csv";
    harness_->window->SetSavePath(QString::fromStdString(pelmora::PathUtf8(package)));
    report.Check(harness_->ListRows().size() == rows.size(), "the list was imported",
                 std::to_string(harness_->ListRows().size()) + " rows");
    watchdog_.Arm("the stop runs' first job", kJobBoundS);
    harness_->Click("开始");
    report.Check(harness_->Running(), "the job started");
    if (report.failed()) return false;
    const bool ended = WaitUntil(
        [&] { return !harness_->Running() && harness_->CompletionShown(); }, kJobBoundS * 1000);
    watchdog_.Disarm();
    report.Check(ended, "the first job ran to its end");
    if (!ended) return false;
    QTest::qWait(50);
    const std::set<std::string> packaged = pelmora::soak::CheckFinishedJob(
        report, {.list_ids = pelmora::soak::ItemIds(rows),
                 .totals_text = harness_->CompletionTotals(),
                 .package = package,
                 .remaining_ids = pelmora::soak::ItemIds(harness_->ListRows())});
    for (const ItemEntry& row : rows) {
      if (packaged.contains(row.item_id)) pool_.push_back(row);
    }
    report.Check(pool_.size() >= 200, "most items were copied",
                 std::to_string(pool_.size()) + " of " + std::to_string(rows.size()));
    CheckNoUnaskedBox(report, boxes_);
    pelmora::Dialogs::Reset();
    return !report.failed();
  }

  StopRunResult Run(int number) {
    StopRunResult result;
    result.kind = static_cast<StopKind>(Pick(0, 2));
    result.items = Pick(100, 200);
    CheckReport& report = result.report;
    const std::string name = "stop run " + std::to_string(number) + " (" +
                             kKindNames[static_cast<int>(result.kind)] + ")";

    std::vector<ItemEntry> list;
    std::sample(pool_.begin(), pool_.end(), std::back_inserter(list), result.items, random_);
    const fs::path work = folder_ / "stops" / ("run-" + std::to_string(number));
    const fs::path package = work / "package.csv";
    WriteList(work / "list.txt", list);
    // Half the runs find an earlier file at the save path: only a package may replace it.
    const bool earlier = Pick(0, 1) == 1;
    const std::string earlier_bytes = "an earlier package " + std::to_string(number) + "\r\n";
    if (earlier) pelmora::testing::WriteFile(package, earlier_bytes);

    watchdog_.Arm(name + ": starting", 60);
    pelmora::Dialogs::Reset();
    harness_->CloseCompletion();
    harness_->Import(work / "list.txt");
    harness_->window->SetSavePath(QString::fromStdString(pelmora::PathUtf8(package)));
    pelmora::Dialogs::TakeShown();
    tap_->Clear();
    sandbox_.ClearRequests();
    // The window asks before a job may replace a file at the save path.
    if (earlier) pelmora::Dialogs::SetNextAnswer(QMessageBox::Yes);
    harness_->Click("开始");
    if (earlier) {
      const QList<pelmora::Dialogs::Shown> replace = pelmora::Dialogs::TakeShown();
      report.Check(
          replace.size() == 1 && replace[0].text.endsWith(QStringLiteral("已经存在，是否替换？")),
          "生成数据包 asked before replacing the earlier file",
          std::to_string(replace.size()) + " boxes");
    }
    report.Check(harness_->Running(), "the job started");
    if (!harness_->Running()) return result;

    // A random moment: after a random number of copied rows, and a random few milliseconds
    // more. One run in ten stops before the first row, one in ten among the last few, where the
    // stop meets the job's own end.
    const int moment = Pick(0, 9);
    const int after = moment == 0   ? 0
                      : moment == 1 ? result.items - Pick(0, 5)
                                    : Pick(0, result.items * 9 / 10);
    WaitUntil([&] { return harness_->Successes() >= after || !harness_->Running(); }, 60000);
    if (const int more = Pick(0, 20); more > 0) QTest::qWait(more);

    if (result.kind == StopKind::kPauseYes && harness_->Running()) {
      harness_->Click("暂停按钮");
      report.Check(harness_->Find<QPushButton>("暂停按钮")->text() == QStringLiteral("继续"),
                   "the pause button reads 继续");
      QTest::qWait(kPauseSettleMs);
      const int held = harness_->Successes();
      const std::size_t asked = sandbox_.Requests().size();
      QTest::qWait(Pick(100, 400));
      report.Check(harness_->Successes() == held && sandbox_.Requests().size() == asked,
                   "nothing moves while paused",
                   std::to_string(harness_->Successes() - held) + " rows, " +
                       std::to_string(sandbox_.Requests().size() - asked) + " requests");
    }
    const std::string writing_line = "正在写文件...";
    result.stopped_at = harness_->Successes();
    const bool asked_to_stop = harness_->Running();
    if (asked_to_stop) {
      pelmora::Dialogs::SetNextAnswer(result.kind == StopKind::kNo ? QMessageBox::No
                                                                   : QMessageBox::Yes);
      watchdog_.Arm(name + ": waiting for the stop", kStopBoundS);
      QElapsedTimer clock;
      clock.start();
      harness_->Click("停止按钮");
      const bool stopped = WaitUntil([&] { return !harness_->Running(); }, kStopBoundS * 1000);
      result.stop_ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
      if (!stopped) {
        result.stuck = true;
        report.Check(false, "the job ended within " + std::to_string(kStopBoundS) + " s of 停止");
        watchdog_.Arm(name + ": closing the stuck window", 60);
        harness_.reset();
        if (!OpenHarness(report)) std::exit(1);
        return result;
      }
    }
    // The completion window comes whenever a package was to be written: after 是, and after a
    // stop that came when the job had already completed.
    WaitUntil(
        [&] {
          if (!harness_->Find<QPushButton>("开始")->isEnabled()) return false;
          const bool writes = result.kind != StopKind::kNo || HasLine(tap_->Lines(), writing_line);
          return !writes || harness_->CompletionShown();
        },
        kSettleMs);
    QTest::qWait(20);  // the job's last queued calls
    watchdog_.Disarm();

    const std::vector<std::string> lines = tap_->Lines();
    result.late = HasLine(lines, writing_line);
    result.successes = harness_->Successes();
    const QList<pelmora::Dialogs::Shown> asked = pelmora::Dialogs::TakeShown();
    report.Check(
        asked.size() == (asked_to_stop ? 1 : 0) &&
            (asked.empty() || asked[0].title == QStringLiteral("是否将已完成的宝贝生成数据包！")),
        "停止 asked its question once", std::to_string(asked.size()) + " boxes");
    report.Check(asked_to_stop || result.late, "the job was running or had completed");
    const std::vector<ItemEntry> left = harness_->ListRows();
    if (result.kind != StopKind::kNo || result.late) {
      CheckWritten(result, list, left, package, earlier ? &earlier_bytes : nullptr, lines);
    } else {
      report.Check(!harness_->CompletionShown(), "no completion window opened");
      report.Check(earlier ? fs::exists(package) && ReadBytes(package) == earlier_bytes
                           : !fs::exists(package),
                   earlier ? "the earlier file is as it was" : "no package was written");
      report.Check(Ids(left) == Ids(list), "the list is as it was",
                   std::to_string(left.size()) + " of " + std::to_string(list.size()) + " rows");
      report.Check(!harness_->page()->job()->Totals().written, "the job says nothing was written");
    }
    CheckMirror(report, *harness_);
    CheckIdleControls(report, *harness_);
    CheckNoUnaskedBox(report, boxes_);
    return result;
  }

 private:
  static pelmora::SandboxOptions SandboxOptionsFor(const Options& options) {
    pelmora::SandboxOptions sandbox;
    sandbox.seed = options.seed;
    sandbox.faults.latency_ms = options.latency_ms;
    return sandbox;
  }

  bool OpenHarness(CheckReport& report) {
    harness_ = std::make_unique<Harness>(folder_.path(), tap_);
    const bool open = harness_->Open();
    report.Check(open, "the credentials loaded and the window is up");
    return open;
  }

  // 是 (straight or after a pause), or a stop that came after the job had completed.
  void CheckWritten(StopRunResult& result, const std::vector<ItemEntry>& list,
                    const std::vector<ItemEntry>& left, const fs::path& package,
                    const std::string* earlier_bytes, const std::vector<std::string>& lines) {
    CheckReport& report = result.report;
    report.Check(harness_->CompletionShown(), "the completion window opened");
    if (!harness_->CompletionShown()) return;
    const bool replaced = result.successes > 0;
    if (earlier_bytes != nullptr && !replaced) {
      report.Check(ReadBytes(package) == *earlier_bytes, "the earlier file is as it was");
    }
    pelmora::soak::FinishedJob job{
        .list_ids = pelmora::soak::ItemIds(list),
        .totals_text = harness_->CompletionTotals(),
        .package = earlier_bytes != nullptr && !replaced ? fs::path() : package,
        .remaining_ids = pelmora::soak::ItemIds(left)};
    const std::set<std::string> packaged = pelmora::soak::CheckFinishedJob(report, job);
    report.Check(job.totals_text.starts_with("下载总数： " + std::to_string(list.size()) + "\n"),
                 "the completion window tells the whole list as the total");
    const std::set<std::string> finished = FinishedIds(lines, list);
    report.Check(packaged == finished, "the package holds exactly the rows finished",
                 std::to_string(packaged.size()) + " in the package, " +
                     std::to_string(finished.size()) + " finished");
    // Between the last look and the stop only the items then in flight could finish; after a
    // pause none were.
    const int in_flight =
        result.kind == StopKind::kPauseYes ? 0 : pelmora::GenerationJob::kWorkerCount;
    report.Check(result.late || (result.successes >= result.stopped_at &&
                                 result.successes <= result.stopped_at + in_flight),
                 "no row was added after the stop",
                 std::to_string(result.stopped_at) + " at the stop, " +
                     std::to_string(result.successes) + " written");
    std::vector<std::string> rest;
    for (const ItemEntry& row : list) {
      if (!packaged.contains(row.item_id)) rest.push_back(row.item_id);
    }
    report.Check(
        Ids(left) == rest, "the list keeps the rest, in list order",
        std::to_string(left.size()) + " left, " + std::to_string(rest.size()) + " expected");
  }

  int Pick(int low, int high) { return std::uniform_int_distribution(low, high)(random_); }

  Watchdog& watchdog_;
  UnaskedBoxes& boxes_;
  std::mt19937 random_;
  pelmora::Sandbox sandbox_;
  pelmora::testing::TemporaryFolder folder_;
  std::shared_ptr<RecordTap> tap_;
  std::unique_ptr<Harness> harness_;
  std::vector<ItemEntry> pool_;
};

std::string Figures(std::vector<double> values) {
  if (values.empty()) return "-";
  std::sort(values.begin(), values.end());
  char text[64];
  std::snprintf(text, sizeof text, "%.1f / %.1f / %.1f", values.front(), values[values.size() / 2],
                values.back());
  return text;
}

bool ParseOptions(int argc, char** argv, Options& options) {
  const std::map<std::string, int*> numbers = {{"--fault-runs", &options.fault_runs},
                                               {"--items", &options.items},
                                               {"--stops", &options.stops},
                                               {"--latency-ms", &options.latency_ms}};
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    char* end = nullptr;
    const long value = std::strtol(argv[i + 1], &end, 10);
    if (*end != '\0' || value < 0) return false;
    if (name == "--seed") {
      options.seed = static_cast<unsigned>(value);
    } else if (const auto found = numbers.find(name); found != numbers.end()) {
      *found->second = static_cast<int>(value);
    } else {
      return false;
    }
  }
  return argc % 2 == 1 && options.items >= 5 && options.items <= 1000;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: window_soak [--seed N] [--fault-runs N] [--items 5..1000] [--stops N] "
                 "[--latency-ms N]\n");
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  Watchdog watchdog;
  UnaskedBoxes boxes;
  bool failed = false;
  QElapsedTimer wall;
  wall.start();

  if (options.fault_runs > 0) {
    std::printf(
        "Window fault runs: the large shop, a job of %d items (four hostile answers), "
        "5 %% of each fault\n",
        options.items);
    std::printf("%-5s %-9s %-9s %-16s %-9s %-8s %s\n", "seed", "collected", "collect s",
                "total ok failed", "job s", "verdict", "first failed check");
  }
  for (int run = 0; run < options.fault_runs; ++run) {
    const unsigned seed = options.seed + static_cast<unsigned>(run);
    const FaultRunResult result = FaultRun(options, seed, watchdog, boxes);
    const std::string totals = std::to_string(result.totals.total) + " " +
                               std::to_string(result.totals.successes) + " " +
                               std::to_string(result.totals.failures);
    std::printf("%-5u %-9d %-9.0f %-16s %-9.0f %-8s %s\n", seed, result.collected, result.collect_s,
                totals.c_str(), result.job_s, result.report.failed() ? "FAILED" : "held",
                result.report.FirstFailure().c_str());
    if (result.report.failed()) {
      for (const std::string& line : result.report.lines()) std::printf("  %s\n", line.c_str());
    }
    std::fflush(stdout);
    failed = failed || result.report.failed();
  }

  if (options.stops > 0) {
    std::printf(
        "\nWindow stop runs: %d jobs of 100 to 200 items at %d ms latency, stopped at a "
        "random moment\n",
        options.stops, options.latency_ms);
    std::fflush(stdout);
    StopStress stress(options, watchdog, boxes);
    CheckReport setup;
    if (!stress.SetUp(setup)) {
      for (const std::string& line : setup.lines()) std::printf("  %s\n", line.c_str());
      return 1;
    }
    struct Row {
      int runs = 0, held = 0, stuck = 0, wrong = 0, late = 0;
      std::vector<double> stop_ms;
    };
    std::map<int, Row> rows;
    for (int run = 1; run <= options.stops; ++run) {
      const StopRunResult result = stress.Run(run);
      Row& row = rows[static_cast<int>(result.kind)];
      ++row.runs;
      row.late += result.late ? 1 : 0;
      if (result.stuck) {
        ++row.stuck;
      } else if (result.report.failed()) {
        ++row.wrong;
      } else {
        ++row.held;
      }
      if (!result.stuck && result.stop_ms >= 0) row.stop_ms.push_back(result.stop_ms);
      if (result.report.failed()) {
        std::printf("  run %d (%s, %d items, stopped at %d, %d written): %s\n", run,
                    kKindNames[static_cast<int>(result.kind)], result.items, result.stopped_at,
                    result.successes, result.report.FirstFailure().c_str());
        std::fflush(stdout);
      }
    }
    std::printf("%-22s %-5s %-5s %-6s %-6s %-5s %s\n", "answer", "runs", "held", "stuck", "wrong",
                "late", "stop to idle, ms (min / median / max; polled every 10 ms)");
    Row all;
    for (const auto& [kind, row] : rows) {
      std::printf("%-22s %-5d %-5d %-6d %-6d %-5d %s\n", kKindNames[kind], row.runs, row.held,
                  row.stuck, row.wrong, row.late, Figures(row.stop_ms).c_str());
      all.runs += row.runs;
      all.held += row.held;
      all.stuck += row.stuck;
      all.wrong += row.wrong;
      all.late += row.late;
      all.stop_ms.insert(all.stop_ms.end(), row.stop_ms.begin(), row.stop_ms.end());
    }
    std::printf("%-22s %-5d %-5d %-6d %-6d %-5d %s\n", "all", all.runs, all.held, all.stuck,
                all.wrong, all.late, Figures(all.stop_ms).c_str());
    failed = failed || all.stuck > 0 || all.wrong > 0;
  }
  std::printf("wall time %.0f s; %s\n", wall.elapsed() / 1e3, failed ? "FAILED" : "held");
  return failed ? 1 : 0;
}

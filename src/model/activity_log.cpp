#include "model/activity_log.h"

#include <chrono>
#include <utility>

#include "base/thread_owned.h"

namespace pelmora {

std::string RecordTimestamp(const ClockPieces& clock) {
  using std::to_string;
  std::string stamp =
      to_string(clock.year) + "年" + to_string(clock.month) + "月" + to_string(clock.day) + "日";
  if (clock.second != 0) {
    stamp += to_string(clock.hour) + "时" + to_string(clock.minute) + "分" +
             to_string(clock.second) + "秒";
  } else if (clock.minute != 0) {
    stamp += to_string(clock.hour) + "时" + to_string(clock.minute) + "分";
  } else if (clock.hour != 0) {
    stamp += to_string(clock.hour) + "时";
  }
  return stamp;
}

std::string WorkerPrefix(int worker_number) { return "线程：" + std::to_string(worker_number); }

void ActivityLog::AppendRecord(std::string_view message) {
  // A worker writes many lines a second: each thread makes the stamp's text once a second. The
  // text depends on the local second alone, so one cache serves every clock.
  struct Stamp {
    std::chrono::local_seconds second{std::chrono::seconds::min()};
    std::string text;
  };
  Stamp& stamp = ThreadOwned<Stamp>();
  const LocalTime now = clock_.Now();
  if (const auto second = std::chrono::floor<std::chrono::seconds>(now); second != stamp.second) {
    stamp.text = RecordTimestamp(PiecesOf(now));
    stamp.second = second;
  }
  std::string line = stamp.text;
  line.append(message);
  AppendLine(std::move(line));
}

}  // namespace pelmora

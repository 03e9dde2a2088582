#include "model/activity_log.h"

#include <chrono>
#include <ctime>
#include <utility>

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

std::string RecordTimestamp() {
  // A worker writes many lines a second: each thread makes the text once a second.
  thread_local std::time_t stamped_second = -1;
  thread_local std::string stamp;
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  if (now != stamped_second) {
    stamp = RecordTimestamp(CaptureClock());
    stamped_second = now;
  }
  return stamp;
}

std::string WorkerPrefix(int worker_number) { return "线程：" + std::to_string(worker_number); }

void ActivityLog::AppendRecord(std::string_view message) {
  std::string line = RecordTimestamp();
  line.append(message);
  AppendLine(std::move(line));
}

}  // namespace pelmora

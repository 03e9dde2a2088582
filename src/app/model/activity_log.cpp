#include "app/model/activity_log.h"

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

std::string RecordTimestamp() { return RecordTimestamp(CaptureClock()); }

std::string WorkerPrefix(int worker_number) { return "线程：" + std::to_string(worker_number); }

void ActivityLog::AppendRecord(std::string_view message) {
  AppendLine(RecordTimestamp() + std::string(message));
}

}  // namespace pelmora

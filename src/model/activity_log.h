#pragma once

#include <string>
#include <string_view>

#include "base/clock.h"

namespace pelmora {

// The local date and time as the operation record writes it: "2014年10月10日9时5分7秒", with the
// trailing zero pieces left out ("…9时5分", "…9时", or the date alone at midnight).
std::string RecordTimestamp(const ClockPieces& clock);

// "线程：" and the number: how a record line names the worker or page reader it is about.
std::string WorkerPrefix(int worker_number);

// The operation record: an append-only log of time-stamped lines. Safe from any thread; lines
// are kept whole and in arrival order.
class ActivityLog {
 public:
  explicit ActivityLog(const Clock& clock) : clock_(clock) {}
  virtual ~ActivityLog() = default;

  // Appends the RecordTimestamp of the clock now followed by `message` (which begins with two
  // spaces and ends with "\r\n").
  void AppendRecord(std::string_view message);

 protected:
  virtual void AppendLine(std::string line) = 0;

 private:
  const Clock& clock_;
};

}  // namespace pelmora

#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

#include "model/activity_log.h"

namespace pelmora {

// The operation record held in memory; observers see every line as it is written (the command
// line prints them). Observers run under the log's lock, in line order, and must not write to
// the log themselves. Only the newest `max_kept_lines` lines are kept for Lines() and Text(): a
// front end that shows the record keeps its own copy from the observers, and a long session would
// otherwise hold every line ever written.
class MemoryActivityLog final : public ActivityLog {
 public:
  using LineObserver = std::function<void(const std::string& line)>;

  static constexpr std::size_t kKeepEveryLine = std::numeric_limits<std::size_t>::max();

  explicit MemoryActivityLog(std::size_t max_kept_lines = kKeepEveryLine,
                             const Clock& clock = SystemClock::Instance());

  // The kept lines, oldest first.
  std::vector<std::string> Lines() const;
  // The kept lines as one text.
  std::string Text() const;

  void AddObserver(LineObserver observer);

 protected:
  void AppendLine(std::string line) override;

 private:
  const std::size_t max_kept_lines_;
  mutable std::mutex mutex_;
  std::deque<std::string> lines_;
  std::vector<LineObserver> observers_;
};

}  // namespace pelmora

#include "model/memory_activity_log.h"

namespace pelmora {

MemoryActivityLog::MemoryActivityLog(std::size_t max_kept_lines, const Clock& clock)
    : ActivityLog(clock), max_kept_lines_(max_kept_lines) {}

std::vector<std::string> MemoryActivityLog::Lines() const {
  std::lock_guard lock(mutex_);
  return {lines_.begin(), lines_.end()};
}

std::string MemoryActivityLog::Text() const {
  std::lock_guard lock(mutex_);
  std::string text;
  for (const std::string& line : lines_) text += line;
  return text;
}

void MemoryActivityLog::AddObserver(LineObserver observer) {
  std::lock_guard lock(mutex_);
  observers_.push_back(std::move(observer));
}

void MemoryActivityLog::AppendLine(std::string line) {
  std::lock_guard lock(mutex_);
  for (const LineObserver& observer : observers_) observer(line);
  if (max_kept_lines_ == 0) return;
  if (lines_.size() == max_kept_lines_) lines_.pop_front();
  lines_.push_back(std::move(line));
}

}  // namespace pelmora

#include "app/model/memory_activity_log.h"

namespace pelmora {

std::vector<std::string> MemoryActivityLog::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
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
  lines_.push_back(std::move(line));
  for (const LineObserver& observer : observers_) observer(lines_.back());
}

}  // namespace pelmora

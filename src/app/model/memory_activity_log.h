#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "app/model/activity_log.h"

namespace pelmora {

// The operation record held in memory; observers see every line as it is written (the command
// line prints them). Observers run under the log's lock, in line order, and must not write to
// the log themselves.
class MemoryActivityLog final : public ActivityLog {
 public:
  using LineObserver = std::function<void(const std::string& line)>;

  std::vector<std::string> Lines() const;
  // The whole record as one text.
  std::string Text() const;

  void AddObserver(LineObserver observer);

 protected:
  void AppendLine(std::string line) override;

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  std::vector<LineObserver> observers_;
};

}  // namespace pelmora

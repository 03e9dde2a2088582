#pragma once

#include <mutex>
#include <string>
#include <string_view>

namespace pelmora::cli {

// stderr carries the operation record as it is written; on a terminal one status line sits
// below it, cleared before each record line and drawn again after it. Safe from any thread.
class StatusConsole {
 public:
  StatusConsole();

  bool terminal() const { return terminal_; }

  void PrintLine(std::string_view line);
  // Shows `status` as the status line; nothing off a terminal.
  void SetStatus(std::string status);
  // Ends the status line: left on a line of its own when `keep_status`, else erased.
  void Finish(bool keep_status);

 private:
  const bool terminal_;
  std::mutex mutex_;
  std::string status_;
};

}  // namespace pelmora::cli

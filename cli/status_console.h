#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace pelmora::cli {

// stderr carries the operation record as it is written; on a terminal one status line sits
// below it, cleared before each record line and drawn again after it. Off a terminal the lines
// are gathered and written a few times a second rather than one write each, so five workers do
// not queue behind the console. Safe from any thread.
class StatusConsole {
 public:
  enum class StatusLine { kKept, kErased };

  StatusConsole();
  ~StatusConsole();
  StatusConsole(const StatusConsole&) = delete;
  StatusConsole& operator=(const StatusConsole&) = delete;

  bool terminal() const { return terminal_; }

  void PrintLine(std::string_view line);
  // Shows `status` as the status line; nothing off a terminal.
  void SetStatus(std::string status);
  // Writes what is gathered and ends the status line: kept on a line of its own, or erased.
  void Finish(StatusLine status_line);

 private:
  void WriteGathered(std::stop_token stop);
  void Flush();

  const bool terminal_;
  std::mutex mutex_;
  std::string status_;
  std::string gathered_;
  std::condition_variable_any gathered_changed_;
  std::mutex write_mutex_;  // keeps the gathered pieces in order between the writer and Finish
  std::jthread writer_;     // off a terminal only
};

}  // namespace pelmora::cli

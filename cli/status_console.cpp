#include "cli/status_console.h"

#include <unistd.h>

#include <cstdio>
#include <utility>

namespace pelmora::cli {
namespace {

constexpr char kEraseLine[] = "\r\033[K";

}  // namespace

StatusConsole::StatusConsole() : terminal_(isatty(STDERR_FILENO) == 1) {}

void StatusConsole::PrintLine(std::string_view line) {
  std::lock_guard lock(mutex_);
  if (terminal_ && !status_.empty()) std::fputs(kEraseLine, stderr);
  std::fwrite(line.data(), 1, line.size(), stderr);
  if (terminal_) std::fputs(status_.c_str(), stderr);
  std::fflush(stderr);
}

void StatusConsole::SetStatus(std::string status) {
  if (!terminal_) return;
  std::lock_guard lock(mutex_);
  if (status == status_) return;
  status_ = std::move(status);
  std::fputs(kEraseLine, stderr);
  std::fputs(status_.c_str(), stderr);
  std::fflush(stderr);
}

void StatusConsole::Finish(bool keep_status) {
  std::lock_guard lock(mutex_);
  if (terminal_ && !status_.empty()) std::fputs(keep_status ? "\n" : kEraseLine, stderr);
  status_.clear();
  std::fflush(stderr);
}

}  // namespace pelmora::cli

#include "cli/status_console.h"

#include <chrono>
#include <cstdio>
#include <utility>

#include "base/console_output.h"
#include "base/stoppable_wait.h"

namespace pelmora::cli {
namespace {

constexpr char kEraseLine[] = "\r\033[K";

// How long gathered lines may wait for their write: short beside a reader's patience, long
// beside the time a worker takes to write a line.
constexpr auto kGatherTime = std::chrono::milliseconds(20);

}  // namespace

StatusConsole::StatusConsole() : terminal_(StderrIsTerminal()) {
  if (!terminal_) writer_ = std::jthread([this](std::stop_token stop) { WriteGathered(stop); });
}

StatusConsole::~StatusConsole() {
  writer_ = {};  // stops and joins the writer
  Flush();
}

void StatusConsole::PrintLine(std::string_view line) {
  std::lock_guard lock(mutex_);
  if (!terminal_) {
    const bool was_empty = gathered_.empty();
    gathered_.append(line);
    if (was_empty) gathered_changed_.notify_one();
    return;
  }
  if (!status_.empty()) std::fputs(kEraseLine, stderr);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputs(status_.c_str(), stderr);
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

void StatusConsole::Finish(StatusLine status_line) {
  Flush();
  std::lock_guard lock(mutex_);
  if (terminal_ && !status_.empty()) {
    std::fputs(status_line == StatusLine::kKept ? "\n" : kEraseLine, stderr);
  }
  status_.clear();
  std::fflush(stderr);
}

void StatusConsole::WriteGathered(std::stop_token stop) {
  std::unique_lock lock(mutex_);
  while (WaitUnlessStopped(gathered_changed_, lock, stop, [this] { return !gathered_.empty(); })) {
    // Lines that come close together go out in one write.
    SleepUnlessStopped(gathered_changed_, lock, stop, kGatherTime);
    lock.unlock();
    Flush();
    lock.lock();
  }
}

void StatusConsole::Flush() {
  std::lock_guard write_lock(write_mutex_);
  std::string lines;
  {
    std::lock_guard lock(mutex_);
    lines.swap(gathered_);
  }
  if (lines.empty()) return;
  std::fwrite(lines.data(), 1, lines.size(), stderr);
  std::fflush(stderr);
}

}  // namespace pelmora::cli

#include <windows.h>

#include <condition_variable>
#include <mutex>

#include "base/interrupt_wait.h"

namespace pelmora {
namespace {

// The console's handler runs on a thread the system starts for each event; what it records
// lives as long as the process, so a late event never meets a destroyed object. As with a
// pending signal on Linux, a second Ctrl-C or Wake before the first is taken is the same one.
struct Pending {
  std::mutex mutex;
  std::condition_variable changed;
  bool interrupt = false;
  bool wake = false;
};

Pending& ThePending() {
  static Pending pending;
  return pending;
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
  // Ctrl-Break stops a console program as Ctrl-C does.
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  Pending& pending = ThePending();
  {
    std::lock_guard lock(pending.mutex);
    pending.interrupt = true;
  }
  pending.changed.notify_all();
  return TRUE;
}

}  // namespace

struct InterruptWait::State {};

InterruptWait::InterruptWait() {
  Pending& pending = ThePending();
  {
    std::lock_guard lock(pending.mutex);
    pending.interrupt = false;
    pending.wake = false;
  }
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

InterruptWait::~InterruptWait() { SetConsoleCtrlHandler(OnConsoleEvent, FALSE); }

void InterruptWait::Wake() const {
  Pending& pending = ThePending();
  {
    std::lock_guard lock(pending.mutex);
    pending.wake = true;
  }
  pending.changed.notify_all();
}

bool InterruptWait::WaitForInterrupt(std::chrono::milliseconds timeout) const {
  Pending& pending = ThePending();
  std::unique_lock lock(pending.mutex);
  pending.changed.wait_for(lock, timeout, [&] { return pending.interrupt || pending.wake; });
  // A Ctrl-C comes first when both are there, as SIGINT does before the wake-up signal.
  if (pending.interrupt) {
    pending.interrupt = false;
    return true;
  }
  pending.wake = false;
  return false;
}

bool InterruptWait::Interrupted() const {
  Pending& pending = ThePending();
  std::lock_guard lock(pending.mutex);
  const bool interrupted = pending.interrupt;
  pending.interrupt = false;
  return interrupted;
}

}  // namespace pelmora

#pragma once

#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <string>

#include "base/file_writer.h"

namespace pelmora::testing {

// Runs `write` in a forked child after `prepare` has set the child up, and gives back the
// child's result. `prepare` returns false when it could not.
inline WriteResult WriteInChild(const std::function<bool()>& prepare,
                                const std::function<WriteResult()>& write) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return {false, "no pipe", 0};
  const pid_t child = fork();
  if (child < 0) {
    close(pipe_ends[0]);
    close(pipe_ends[1]);
    return {false, "no child", 0};
  }
  if (child == 0) {
    close(pipe_ends[0]);
    const WriteResult result =
        prepare() ? write() : WriteResult{false, "the child was not set up", 0};
    const std::string message = (result.ok ? "1" : "0") + result.reason;
    static_cast<void>(::write(pipe_ends[1], message.data(), message.size()));
    _exit(0);
  }
  close(pipe_ends[1]);
  std::string message;
  char buffer[256];
  for (ssize_t count; (count = read(pipe_ends[0], buffer, sizeof buffer)) > 0;) {
    message.append(buffer, static_cast<std::size_t>(count));
  }
  close(pipe_ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (message.empty()) return {false, "the child gave no answer", 0};
  return {message[0] == '1', message.substr(1), 0};
}

// Files may not grow past `limit` bytes, as on a full disk.
inline WriteResult WriteWithSizeLimit(rlim_t limit, const std::function<WriteResult()>& write) {
  return WriteInChild(
      [limit] {
        std::signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG instead of killing us
        const rlimit size{limit, limit};
        return setrlimit(RLIMIT_FSIZE, &size) == 0;
      },
      write);
}

// As a user without privileges: root, who may write anywhere, becomes "nobody" first.
inline WriteResult WriteWithoutPrivileges(const std::function<WriteResult()>& write) {
  return WriteInChild(
      [] {
        if (geteuid() != 0) return true;
        constexpr uid_t kNobody = 65534;
        return setgroups(0, nullptr) == 0 && setresgid(kNobody, kNobody, kNobody) == 0 &&
               setresuid(kNobody, kNobody, kNobody) == 0;
      },
      write);
}

}  // namespace pelmora::testing

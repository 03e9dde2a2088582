#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <string>

#include "net/file_writer.h"

namespace pelmora::testing {

// Runs `write` in a child whose files may not grow past `limit` bytes, as on a full disk, and
// gives back the child's result.
inline WriteResult WriteWithSizeLimit(rlim_t limit, const std::function<WriteResult()>& write) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return {false, "no pipe"};
  const pid_t child = fork();
  if (child == 0) {
    close(pipe_ends[0]);
    std::signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG instead of killing us
    const rlimit size{limit, limit};
    setrlimit(RLIMIT_FSIZE, &size);
    const WriteResult result = write();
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
  if (message.empty()) return {false, "the child gave no answer"};
  return {message[0] == '1', message.substr(1)};
}

}  // namespace pelmora::testing

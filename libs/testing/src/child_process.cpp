/*
 * Runs work in a forked child whose report comes back over a pipe; the parent hands the read end,
 * pid and time limit to detail::collect, which gets the result to fill in.
 */
#include "testing/child_process.hpp"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <exception>

#include "detail/child_wait.hpp"

namespace vltest {

bool address_space_cap_applies() {
#if defined(__SANITIZE_ADDRESS__)
  return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return false;
#else
  return true;
#endif
#else
  return true;
#endif
}

ProcessResult run_in_child(const std::function<std::string()>& work, const ChildLimits& limits) {
  ProcessResult result;
  int fds[2];
  // Close-on-exec: a program the work starts must not hold the pipe open.
  if (pipe2(fds, O_CLOEXEC) != 0) return result;
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return result;
  }
  if (pid == 0) {
    close(fds[0]);
    if (limits.address_space > 0 && address_space_cap_applies()) {
      const rlimit cap{limits.address_space, limits.address_space};
      setrlimit(RLIMIT_AS, &cap);
    }
    int status = 0;
    std::string report;
    try {
      report = work();
    } catch (const std::exception& e) {
      report = std::string("exception: ") + e.what();
      status = 1;
    }
    detail::write_all(fds[1], report);
    // _exit runs no atexit handlers and flushes no stdio buffers copied from the parent, so
    // pending output is not printed twice.
    _exit(status);
  }
  // While the parent held this write end, its read end would never reach end of file.
  close(fds[1]);
  detail::collect(pid, {{fds[0], &result.out}}, limits.seconds, result);
  return result;
}

}  // namespace vltest

// Runs work on hostile input in a forked child with a time limit and an
// address-space cap, so that a hang or a runaway allocation fails one check
// instead of hanging or killing the whole test binary.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <functional>
#include <string>

namespace vl::cos::test {

struct ChildOutcome {
  bool finished = false;  // exited normally with status 0
  int signal = 0;         // the signal that ended it, or 0
  std::string report;     // what the work returned
};

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSpaceCapWorks = false;  // ASan reserves terabytes
#else
inline constexpr bool kAddressSpaceCapWorks = true;
#endif

inline ChildOutcome run_in_child(const std::function<std::string()>& work, unsigned seconds,
                                 std::uint64_t address_space_bytes) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    alarm(seconds);
    if (kAddressSpaceCapWorks && address_space_bytes > 0) {
      rlimit limit{address_space_bytes, address_space_bytes};
      setrlimit(RLIMIT_AS, &limit);
    }
    const std::string report = work();
    std::size_t written = 0;
    while (written < report.size()) {
      const ssize_t n = write(fds[1], report.data() + written, report.size() - written);
      if (n <= 0) break;
      written += static_cast<std::size_t>(n);
    }
    close(fds[1]);
    _exit(0);
  }
  close(fds[1]);
  ChildOutcome out;
  char buf[4096];
  for (;;) {
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    out.report.append(buf, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  out.finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  out.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return out;
}

}  // namespace vl::cos::test

/*
 * Runs a function in forked children and brings back the string it returned, sent over a pipe,
 * together with how each child ended. start_child forks and runs the work; the parent passes the
 * pipe's read end to detail::collect for a single child, or to detail::watch and
 * detail::collect_any for several. Time limits are scaled here, because the waiting code takes
 * them as given.
 */
#include "testkit/child_process.hpp"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <exception>

#include "detail/child_wait.hpp"
#include "testkit/time_limit.hpp"

namespace vl::testkit {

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

namespace {

// Forks a child that runs work under the limits and writes what it returned
// to a pipe; answers the child's pid and the pipe's read end, or pid -1.
pid_t start_child(const std::function<std::string()>& work, const ChildLimits& limits, int& read_fd) {
  int fds[2];
  // Close-on-exec: a program the work starts must not hold the pipe open.
  if (pipe2(fds, O_CLOEXEC) != 0) return -1;
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return -1;
  }
  if (pid == 0) {
    close(fds[0]);
    if (limits.address_space > 0 && address_space_cap_applies()) {
      // The soft and the hard limit are equal, so unprivileged work cannot raise the cap again.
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
    // _exit skips the exit handlers and stdio buffers inherited from the parent, which would
    // otherwise run or be flushed a second time.
    _exit(status);
  }
  // The parent drops its copy of the write end; while it stayed open, the pipe would never report
  // its end.
  close(fds[1]);
  read_fd = fds[0];
  return pid;
}

}  // namespace

ProcessResult run_in_child(const std::function<std::string()>& work, const ChildLimits& limits) {
  ProcessResult result;
  int fd = -1;
  const pid_t pid = start_child(work, limits, fd);
  if (pid < 0) return result;
  detail::collect(pid, {{fd, &result.out}}, scaled_seconds(limits.seconds), result);
  return result;
}

std::vector<ProcessResult> run_in_children(std::size_t count, const std::function<std::string(std::size_t)>& work,
                                           const ChildLimits& limits, std::size_t parallel) {
  // Sized once up front: the running children hold pointers to their elements, so the vector must
  // not grow later.
  std::vector<ProcessResult> results(count);
  std::vector<detail::Watched> running;
  std::size_t next = 0;
  while (next < count || !running.empty()) {
    // A parallel of 0 counts as 1, or no child would ever start and the outer loop would not end.
    while (next < count && running.size() < std::max<std::size_t>(parallel, 1)) {
      const std::size_t item = next++;
      int fd = -1;
      const pid_t pid = start_child([&] { return work(item); }, limits, fd);
      // An item whose child could not be started keeps its default result and is not tried again.
      if (pid >= 0) running.push_back(detail::watch(pid, fd, scaled_seconds(limits.seconds), results[item]));
    }
    detail::collect_any(running);
  }
  return results;
}

}  // namespace vl::testkit

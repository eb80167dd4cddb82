// Runs corpus work in a forked child under a time limit (and an address
// space limit when no sanitizer reserves memory), so that one hostile file
// cannot hang or exhaust the test run.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

namespace filters::testing {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
#else
inline constexpr bool kSanitized = false;
#endif

// `work` returns an empty string on success, else what went wrong.
inline ::testing::AssertionResult run_guarded(const std::function<std::string()>& work, unsigned seconds,
                                              std::uint64_t address_space = std::uint64_t{4} << 30) {
  int fds[2];
  if (pipe(fds) != 0) return ::testing::AssertionFailure() << "pipe failed";
  const pid_t pid = fork();
  if (pid < 0) return ::testing::AssertionFailure() << "fork failed";
  if (pid == 0) {
    close(fds[0]);
    alarm(seconds);
    if (!kSanitized) {
      const rlimit as{address_space, address_space};
      setrlimit(RLIMIT_AS, &as);
    }
    const std::string problem = work();
    std::size_t done = 0;
    while (done < problem.size()) {
      const ssize_t n = write(fds[1], problem.data() + done, problem.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    _exit(problem.empty() ? 0 : 1);
  }
  close(fds[1]);
  std::string report;
  char buffer[4096];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return ::testing::AssertionSuccess();
  if (WIFSIGNALED(status)) return ::testing::AssertionFailure() << "child killed by signal " << WTERMSIG(status);
  return ::testing::AssertionFailure() << report;
}

}  // namespace filters::testing

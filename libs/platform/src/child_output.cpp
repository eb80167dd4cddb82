/*
 * Runs a program and collects what it prints, its standard output going into a pipe and its other
 * two streams to /dev/null. The parent reads until end of file, the byte limit or the deadline,
 * then closes its end and reaps the child. Only output read to its end is returned; otherwise the
 * child is killed and what it printed so far is dropped.
 */
#include "platform/child_output.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/spawn_signals.hpp"

extern char** environ;

namespace vl::platform {

std::optional<ChildOutput> run_for_output(const std::vector<std::string>& argv, std::size_t limit,
                                          std::optional<std::chrono::milliseconds> time) {
  if (argv.empty()) return std::nullopt;
  std::vector<char*> pointers;
  for (const std::string& argument : argv) pointers.push_back(const_cast<char*>(argument.c_str()));
  pointers.push_back(nullptr);
  int pipe_fds[2];
  // O_CLOEXEC keeps both pipe ends out of the program; the copy that dup2 puts on its standard
  // output does not carry the flag.
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t child = -1;
  const int spawned = spawn_program(&child, pointers[0], &actions, pointers.data(), environ);
  // The parent's own write end is closed next, even after a failed spawn: while it stayed open,
  // read would never report end of file.
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_fds[1]);
  if (spawned != 0) {
    ::close(pipe_fds[0]);
    return std::nullopt;
  }
  ChildOutput result;
  const auto deadline = std::chrono::steady_clock::now() + time.value_or(std::chrono::milliseconds(0));
  bool complete = false;
  // Checked between reads: with limit 256, 256 bytes still wait for end of file, while 257 end the
  // loop as incomplete.
  while (result.out.size() <= limit) {
    int wait_ms = -1;
    if (time) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      wait_ms = static_cast<int>(left.count());
    }
    pollfd wait{pipe_fds[0], POLLIN, 0};
    const int ready = ::poll(&wait, 1, wait_ms);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char buffer[4096];
    const ssize_t got = ::read(pipe_fds[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      complete = got == 0;
      break;
    }
    result.out.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(pipe_fds[0]);
  // Killed before the wait, which would otherwise last as long as the child runs.
  if (!complete) ::kill(child, SIGKILL);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!complete) return std::nullopt;
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace vl::platform

#include "check/child_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "base/log.hpp"

extern char** environ;

namespace vl::cli::check {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPollMs = 20;

// Closes a descriptor on every path out.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() { reset(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  void reset() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// Frees the spawn attributes however the start ends.
class SpawnActions {
 public:
  SpawnActions() { ok_ = posix_spawn_file_actions_init(&actions_) == 0; }
  ~SpawnActions() {
    if (ok_) posix_spawn_file_actions_destroy(&actions_);
  }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  bool ok() const { return ok_; }
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
  bool ok_ = false;
};

std::string system_text(int code) { return strerror(code); }

// Whether more than `seconds` have passed; limits beyond any real run never
// expire (and never overflow the clock's arithmetic).
bool past(Clock::duration elapsed, std::uint64_t seconds) {
  constexpr std::uint64_t kForever = std::uint64_t{1} << 40;
  if (seconds >= kForever) return false;
  return elapsed > std::chrono::seconds(static_cast<std::int64_t>(seconds));
}

// Reads what the pipe holds now, keeping up to cap bytes; false once the
// child has closed its end.
bool drain(int fd, std::string& into, std::size_t cap) {
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      const std::size_t room = into.size() < cap ? cap - into.size() : 0;
      into.append(buffer, std::min(room, static_cast<std::size_t>(n)));
      continue;
    }
    if (n == 0) return false;
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EWOULDBLOCK;
  }
}

void kill_and_reap(pid_t pid) {
  kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

ChildRun run_child(const std::vector<std::string>& argv, std::uint64_t seconds, std::size_t output_cap) {
  ChildRun run;
  int ends[2];
  if (argv.empty() || pipe2(ends, O_CLOEXEC) != 0) {
    run.error = system_text(argv.empty() ? EINVAL : errno);
    return run;
  }
  Descriptor reader(ends[0]);
  Descriptor writer(ends[1]);
  fcntl(reader.get(), F_SETFL, fcntl(reader.get(), F_GETFL) | O_NONBLOCK);

  SpawnActions actions;
  int prepared = actions.ok() ? 0 : ENOMEM;
  if (prepared == 0) prepared = posix_spawn_file_actions_adddup2(actions.get(), writer.get(), STDOUT_FILENO);
  // The child's log lines are what VELLARIN_LOG asks the checks to show.
  if (prepared == 0 && base::log::requested_filter().empty()) {
    prepared = posix_spawn_file_actions_addopen(actions.get(), STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  }
  if (prepared != 0) {
    run.error = system_text(prepared);
    return run;
  }
  std::vector<std::string> args = argv;
  std::vector<char*> pointers;
  for (std::string& a : args) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  pid_t pid = 0;
  const int started = posix_spawn(&pid, pointers[0], actions.get(), nullptr, pointers.data(), environ);
  writer.reset();  // the child holds its own copy; EOF comes when it exits
  if (started != 0) {
    run.error = system_text(started);
    return run;
  }

  const Clock::time_point start = Clock::now();
  bool pipe_open = true;
  for (;;) {
    if (pipe_open) pipe_open = drain(reader.get(), run.output, output_cap);
    int status = 0;
    const pid_t waited = waitpid(pid, &status, WNOHANG);
    if (waited < 0 && errno != EINTR) {
      run.error = system_text(errno);
      kill_and_reap(pid);
      return run;
    }
    if (waited == pid) {
      // Everything the child wrote is in the pipe by now.
      if (pipe_open) drain(reader.get(), run.output, output_cap);
      run.end = ChildRun::End::Exited;
      run.wait_status = status;
      return run;
    }
    if (past(Clock::now() - start, seconds)) {
      kill_and_reap(pid);
      run.end = ChildRun::End::TimedOut;
      return run;
    }
    // Sleeps one poll interval, waking early when output arrives.
    pollfd watched{reader.get(), POLLIN, 0};
    poll(&watched, pipe_open ? 1 : 0, kPollMs);
  }
}

std::string exit_status_text(int wait_status) {
  if (WIFEXITED(wait_status)) return "exit code: " + std::to_string(WEXITSTATUS(wait_status));
  // Without WUNTRACED a reaped child either exited or was signalled.
  const int signal = WTERMSIG(wait_status);
  const char* abbreviation = sigabbrev_np(signal);
  std::string text = "signal: " + std::to_string(signal);
  if (abbreviation != nullptr) text += " (SIG" + std::string(abbreviation) + ")";
  if (WCOREDUMP(wait_status)) text += " (core dumped)";
  return text;
}

}  // namespace vl::cli::check

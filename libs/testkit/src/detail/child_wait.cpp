/*
 * Drains children's pipes with poll until a steady-clock deadline, then reaps the children and
 * records an exit, a signal or a timeout. collect stays with one child, on one or more pipes,
 * until it is done. watch and collect_any serve a set of children with one pipe each, one round of
 * polling per call, so that the caller can start others in between. write_all is the child's end
 * of such a pipe.
 */
#include "detail/child_wait.hpp"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace vl::testkit::detail {
namespace {

using Clock = std::chrono::steady_clock;

// How often a child whose pipes are closed is checked for its exit.
constexpr int kReapPollMs = 5;

// A normal exit wins over timed_out: a child that exited just before the kill reached it counts as
// Exited. Otherwise timed_out is tested before the signal, since the SIGKILL was then sent from
// here.
void record_end(int status, bool timed_out, ProcessResult& result) {
  if (WIFEXITED(status)) {
    result.end = ProcessResult::End::Exited;
    result.exit_code = WEXITSTATUS(status);
  } else if (timed_out) {
    result.end = ProcessResult::End::TimedOut;
  } else {
    result.end = ProcessResult::End::Signalled;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }
}

}  // namespace

void collect(pid_t pid, const std::vector<PipeSink>& pipes, unsigned seconds, ProcessResult& result) {
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(seconds);
  std::vector<pollfd> polled;
  for (const PipeSink& p : pipes) polled.push_back({p.fd, POLLIN, 0});
  std::size_t open = polled.size();
  bool timed_out = false;
  bool reaped = false;
  int status = 0;
  char buffer[65536];
  for (;;) {
    // The exit is looked for only once all pipes are closed, so output still in a pipe is not
    // lost. WNOHANG keeps the time limit in force for a child that closed its pipes but runs on.
    if (open == 0 && waitpid(pid, &status, WNOHANG) == pid) {
      reaped = true;
      break;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      timed_out = true;
      break;
    }
    // With all pipes closed, poll has nothing to watch and serves as a short sleep: 5 ms, or 3
    // when only 3 are left. Otherwise output wakes it early.
    const int wait_ms = open == 0 ? std::min<int>(kReapPollMs, static_cast<int>(left))
                                  : static_cast<int>(std::min<long long>(left, 1000));
    if (poll(polled.data(), polled.size(), wait_ms) <= 0) continue;
    for (std::size_t i = 0; i < polled.size(); ++i) {
      if (polled[i].fd < 0 || polled[i].revents == 0) continue;
      // A closed pipe also sets revents, so this read is what finds the end, by returning 0.
      const ssize_t n = read(polled[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        std::string& into = *pipes[i].into;
        // The inner min keeps the subtraction from wrapping below zero. With keep 10 and 8 bytes
        // stored, a read of 5 appends 2 and drops 3.
        const std::size_t room = pipes[i].keep - std::min(pipes[i].keep, into.size());
        into.append(buffer, std::min(room, static_cast<std::size_t>(n)));
      } else if (n == 0 || errno != EINTR) {
        close(polled[i].fd);
        polled[i].fd = -1;  // poll skips negative descriptors
        --open;
      }
    }
  }
  for (const pollfd& p : polled) {
    if (p.fd >= 0) close(p.fd);
  }
  // The kill must come before the blocking waitpid below, which would otherwise last as long as
  // the child does.
  if (timed_out) kill(pid, SIGKILL);
  if (!reaped) {
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  record_end(status, timed_out, result);
}

// The time limit starts now, and result must stay in place until collect_any has removed the
// child.
Watched watch(pid_t pid, int fd, unsigned seconds, ProcessResult& result) {
  return {pid, fd, Clock::now() + std::chrono::seconds(seconds), &result};
}

void collect_any(std::vector<Watched>& running) {
  if (running.empty()) return;
  std::vector<pollfd> polled;
  Clock::time_point first_deadline = running.front().deadline;
  for (const Watched& w : running) {
    polled.push_back({w.fd, POLLIN, 0});
    first_deadline = std::min(first_deadline, w.deadline);
  }
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(first_deadline - Clock::now()).count();
  // Sleeps no longer than the earliest deadline allows. If that has passed, poll is skipped and
  // every revents stays 0, so this round only removes children that are out of time.
  if (left > 0) poll(polled.data(), polled.size(), static_cast<int>(std::min<long long>(left, 1000)));
  char buffer[65536];
  std::vector<Watched> still;
  for (std::size_t i = 0; i < running.size(); ++i) {
    Watched& w = running[i];
    bool ended = false;
    if (polled[i].revents != 0) {
      const ssize_t n = read(w.fd, buffer, sizeof buffer);
      if (n > 0) {
        w.result->out.append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        ended = true;  // the child closed its pipe: it is exiting
      }
    }
    // A child whose pipe closed in this round is not killed, even if its deadline has passed too.
    const bool timed_out = !ended && Clock::now() >= w.deadline;
    if (!ended && !timed_out) {
      still.push_back(w);
      continue;
    }
    close(w.fd);
    if (timed_out) kill(w.pid, SIGKILL);
    int status = 0;
    while (waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
    }
    record_end(status, timed_out, *w.result);
  }
  running = std::move(still);
}

void write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    // Gives up quietly on an error, such as a reader that has gone away.
    if (n <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace vl::testkit::detail

#include "platform/desktop_theme.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "base/thread_name.hpp"

extern char** environ;

namespace vl::platform::desktop_theme {

struct Watcher::Channel {
  std::mutex mutex;
  std::condition_variable gone_changed;
  std::deque<Preference> sent;
  bool receiver_gone = false;
};

namespace {

constexpr int kAnswerMilliseconds = 2000;
constexpr std::size_t kMaxAnswer = 256;

// The child's standard output, read until it closes, the limit or the time
// is up; the child is ended and reaped either way.
std::optional<std::string> run_for_output(const char* const argv[]) {
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t child = -1;
  const int spawned = ::posix_spawnp(&child, argv[0], &actions, nullptr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_fds[1]);
  if (spawned != 0) {
    ::close(pipe_fds[0]);
    return std::nullopt;
  }
  std::string out;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerMilliseconds);
  bool complete = false;
  while (out.size() < kMaxAnswer) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd wait{pipe_fds[0], POLLIN, 0};
    if (::poll(&wait, 1, static_cast<int>(left.count())) <= 0) break;
    char buffer[kMaxAnswer];
    const ssize_t got = ::read(pipe_fds[0], buffer, sizeof buffer);
    if (got <= 0) {
      complete = got == 0;
      break;
    }
    out.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(pipe_fds[0]);
  if (!complete) ::kill(child, SIGKILL);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!complete || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return out;
}

void watch_loop(const std::shared_ptr<Watcher::Channel>& channel, const std::function<void()>& sent,
                const Watcher::Query& query, std::chrono::milliseconds interval) {
  std::optional<Preference> last;
  while (true) {
    const Preference answer = query();
    std::unique_lock lock(channel->mutex);
    if (channel->receiver_gone) return;
    if (answer != last) {
      channel->sent.push_back(answer);
      last = answer;
      lock.unlock();
      if (sent) sent();
      lock.lock();
    }
    if (channel->gone_changed.wait_for(lock, interval, [&] { return channel->receiver_gone; })) return;
  }
}

}  // namespace

Preference from_color_scheme(std::string_view answer) {
  while (!answer.empty() && (answer.back() == '\n' || answer.back() == ' ')) answer.remove_suffix(1);
  if (answer == "'prefer-dark'") return Preference::Dark;
  if (answer == "'prefer-light'" || answer == "'default'") return Preference::Light;
  return Preference::Unknown;
}

Preference ask_desktop() {
  const char* const argv[] = {"gsettings", "get", "org.gnome.desktop.interface", "color-scheme", nullptr};
  const std::optional<std::string> answer = run_for_output(argv);
  return answer ? from_color_scheme(*answer) : Preference::Unknown;
}

std::unique_ptr<Watcher> Watcher::watch(std::function<void()> sent, Query query, std::chrono::milliseconds interval) {
  auto channel = std::make_shared<Channel>();
  try {
    std::thread([channel, sent = std::move(sent), query = std::move(query), interval] {
      base::set_thread_name("vellarin-desktop-theme");
      watch_loop(channel, sent, query, interval);
    }).detach();
  } catch (const std::system_error&) {
    return nullptr;
  }
  return std::unique_ptr<Watcher>(new Watcher(std::move(channel)));
}

Watcher::~Watcher() {
  std::lock_guard lock(channel_->mutex);
  channel_->receiver_gone = true;
  channel_->gone_changed.notify_all();
}

Preference Watcher::latest() {
  std::lock_guard lock(channel_->mutex);
  Preference last = Preference::Unknown;
  for (const Preference sent : channel_->sent) last = sent;
  channel_->sent.clear();
  return last;
}

}  // namespace vl::platform::desktop_theme

/*
 * Starts a program, collects what it writes to standard output and error, and reports whether it
 * exited with status 0. run_child makes two pipes, builds the argument and environment arrays,
 * spawns the child, closes its own write ends, drains both pipes and only then waits for the exit
 * status. Waiting first could hang, since a child blocked on a full pipe never exits.
 */
#include "child_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <map>

#include "platform/spawn_signals.hpp"

extern char** environ;

namespace vl::print::detail {
namespace {

// What one stream may bring back: the spooler's messages are a few lines.
constexpr std::size_t kMaxCaptured = std::size_t{1} << 20;

// Owns both ends of one pipe. Copying is disabled because two owners would close the same
// descriptor twice.
class Pipe {
 public:
  // O_CLOEXEC keeps these descriptors out of the new program, where only the duplicates made as 1
  // and 2 survive.
  Pipe() {
    if (::pipe2(fds_.data(), O_CLOEXEC) != 0) fds_ = {-1, -1};
  }
  ~Pipe() {
    close_read();
    close_write();
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  bool ok() const { return fds_[0] >= 0; }
  int read_end() const { return fds_[0]; }
  int write_end() const { return fds_[1]; }
  void close_read() { close(0); }
  void close_write() { close(1); }

 private:
  // The reset to -1 makes closing again harmless, so an end closed early is skipped by the
  // destructor.
  void close(int i) {
    if (fds_[i] >= 0) ::close(fds_[i]);
    fds_[i] = -1;
  }
  std::array<int, 2> fds_{-1, -1};
};

std::vector<std::string> merged_environment(std::span<const EnvironmentPair> pairs) {
  std::map<std::string, std::string> added;
  for (const auto& [name, value] : pairs) added[name] = value;
  std::vector<std::string> out;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    const std::string name(text.substr(0, text.find('=')));
    if (!added.contains(name)) out.emplace_back(text);
  }
  // The job variables in the order given, each once with its last value.
  std::map<std::string, bool> written;
  // For example, the pairs A=1, B=2, A=3 come out as A=3, B=2.
  for (const auto& [name, value] : pairs) {
    if (written[name]) continue;
    written[name] = true;
    out.push_back(name + "=" + added[name]);
  }
  return out;
}

// The pointers lead into the strings of texts, which must outlive the result unchanged. The null
// marks the array's end.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> out;
  out.reserve(texts.size() + 1);
  for (std::string& t : texts) out.push_back(t.data());
  out.push_back(nullptr);
  return out;
}

// Reads both pipes until the child closes them, so that neither fills.
void drain(Pipe& out_pipe, Pipe& err_pipe, std::string& out, std::string& err) {
  std::array<pollfd, 2> fds{pollfd{out_pipe.read_end(), POLLIN, 0}, pollfd{err_pipe.read_end(), POLLIN, 0}};
  std::array<std::string*, 2> sinks{&out, &err};
  int open = 2;
  char buffer[4096];
  while (open > 0) {
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    for (std::size_t i = 0; i < fds.size(); ++i) {
      // poll ignores entries whose descriptor is -1, which is how a finished stream drops out. A
      // hang-up is reported without being asked for, and the read then returns 0.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        fds[i].fd = -1;
        --open;
        continue;
      }
      std::string& sink = *sinks[i];
      // Past the limit the data is still read but dropped, so the child is not left blocked on a
      // full pipe.
      const std::size_t room = kMaxCaptured - std::min(sink.size(), kMaxCaptured);
      sink.append(buffer, std::min(room, static_cast<std::size_t>(n)));
    }
  }
}

}  // namespace

ChildResult run_child(const std::vector<std::string>& argv, std::span<const EnvironmentPair> environment) {
  ChildResult result;
  Pipe out_pipe;
  Pipe err_pipe;
  if (!out_pipe.ok() || !err_pipe.ok()) {
    result.start_error = std::strerror(errno);
    return result;
  }
  std::vector<std::string> args = argv;
  std::vector<std::string> env = merged_environment(environment);
  std::vector<char*> arg_pointers = pointers(args);
  std::vector<char*> env_pointers = pointers(env);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out_pipe.write_end(), 1);
  posix_spawn_file_actions_adddup2(&actions, err_pipe.write_end(), 2);
  pid_t pid = 0;
  const int spawned =
      platform::spawn_program(&pid, arg_pointers[0], &actions, arg_pointers.data(), env_pointers.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    result.start_error = std::strerror(spawned);
    return result;
  }
  // While this process holds a write end the pipes never reach end of file, and drain would not
  // return.
  out_pipe.close_write();
  err_pipe.close_write();
  drain(out_pipe, err_pipe, result.out, result.err);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child ended by a signal counts as failed too.
  result.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return result;
}

}  // namespace vl::print::detail

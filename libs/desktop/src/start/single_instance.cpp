/*
 * Lets one window per session take the files of later launches. hand_off_files checks the socket's
 * folder and takes a lock, then either sends the paths to a window already listening or clears the
 * stale socket and listens itself. A detached thread reads one JSON line per connection, answers
 * with a short word, and leaves paths in InstanceInbox, where take() collects them under a mutex.
 * A launch that finds a listener but hands nothing over listens at a socket with its process id in
 * the name, where show_in_another_window can ask it about a file.
 */
#include "desktop/start/single_instance.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include <nlohmann/json.hpp>

#include "base/log.hpp"
#include "base/thread_name.hpp"
#include "desktop/core/on_disk.hpp"
#include "desktop/start/portable.hpp"
#include "socket_io.hpp"

namespace vl::desktop {
namespace {

using detail::send_all;

constexpr const char* kLogTarget = "vellarin::single_instance";
constexpr auto kIoTimeLimit = std::chrono::seconds(5);
// A window asked whether it holds a file answers from its listener thread
// at once; one that does not within this time is taken as not holding it.
constexpr auto kShowTimeLimit = std::chrono::seconds(1);
constexpr auto kLockWait = std::chrono::seconds(5);
constexpr int kAttempts = 3;

std::string system_error() { return std::strerror(errno); }

// Owns a descriptor. A move leaves -1 behind, which the destructor passes over, so one owner
// closes it. For the lock file, closing is also what releases the flock.
struct Fd {
  int fd = -1;
  explicit Fd(int f) : fd(f) {}
  Fd(Fd&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// Bounds the waits in recv and send, which then fail instead of blocking. Without this a silent
// peer would hold up the single listener thread, or a launch that waits for its answer.
void set_time_limits(int fd, std::chrono::seconds seconds = kIoTimeLimit) {
  timeval limit{static_cast<time_t>(seconds.count()), 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit));
}

// The other end runs as this user.
bool peer_is_us(int fd) {
  // The kernel recorded these credentials when the connection was made; they don't come from
  // anything the peer sends.
  ucred peer{};
  socklen_t length = sizeof(peer);
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == ::getuid();
}

// One line of at most cap bytes (line feed included); empty when the peer
// sent nothing, none on error, time-out or a longer line. A connection
// carries one line, so what follows it is dropped.
std::optional<std::string> read_line(int fd, std::size_t cap) {
  std::string line;
  char chunk[64 * 1024];
  while (line.size() < cap) {
    // Asks for no more than the cap leaves: with a cap of 16 and 10 bytes held, at most 6. A line
    // whose feed is the 16th byte still passes, while 16 bytes without a feed end the loop with
    // none.
    const ssize_t got = ::recv(fd, chunk, std::min(sizeof(chunk), cap - line.size()), 0);
    if (got < 0 && errno == EINTR) continue;
    // With no byte received the result is the empty string, whatever ended the wait; a line broken
    // off partway gives none.
    if (got <= 0) return line.empty() ? std::optional<std::string>(std::string()) : std::nullopt;
    line.append(chunk, static_cast<std::size_t>(got));
    // Only the piece just added is searched, as the earlier ones held no line feed.
    if (const std::size_t end = line.find('\n', line.size() - static_cast<std::size_t>(got));
        end != std::string::npos) {
      line.resize(end + 1);
      return line;
    }
  }
  return std::nullopt;
}

sockaddr_un socket_address(const std::filesystem::path& path, bool& fits) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string text = path.string();
  // Strictly less, because the terminating zero must fit as well. When the path is too long the
  // address stays without one, so callers must look at fits before they use it.
  fits = text.size() < sizeof(address.sun_path);
  if (fits) std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  return address;
}

std::optional<Fd> election_lock(const std::filesystem::path& socket) {
  std::filesystem::path lock_path = socket;
  // The lock lies beside the socket: instance-0.sock gives instance-0.lock. Launches that compute
  // the same socket name therefore compete for the same lock.
  lock_path.replace_extension("lock");
  // Close-on-exec matters for the lock: a child program that inherited the descriptor would keep
  // the flock held after this process closed its own.
  Fd lock(::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (lock.fd < 0) return std::nullopt;
  const auto until = std::chrono::steady_clock::now() + kLockWait;
  for (;;) {
    // Tried without blocking every 10 ms, so that the wait ends after kLockWait even if the holder
    // hangs.
    if (::flock(lock.fd, LOCK_EX | LOCK_NB) == 0) return lock;
    if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= until) {
      VL_LOG(Info, kLogTarget, "single instance: no election lock (" << system_error() << ")");
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Client side of a hand-over. Succeeds only on the exact reply "ok\n"; a closed connection, a
// time-out or any other text counts as not confirmed, and the caller then opens a window of its
// own.
base::Status<std::string> send_open_request(int fd, const std::vector<std::string>& paths) {
  set_time_limits(fd);
  const std::string failed = "the running Vellarin didn't confirm";
  if (!peer_is_us(fd)) return base::err("the socket belongs to another user");
  if (!send_all(fd, open_request_line(paths))) return base::err(failed);
  const std::optional<std::string> reply = read_line(fd, 16);
  if (!reply || *reply != "ok\n") return base::err(failed);
  return base::ok_status<std::string>();
}

base::Status<std::string> serve_launch(int fd, InstanceInbox& inbox) {
  set_time_limits(fd);
  if (!peer_is_us(fd)) return base::err(std::string("a launch request from another user"));
  const std::optional<std::string> line = read_line(fd, kMaxHandOffLine);
  if (!line) return base::err(std::string("not an open request"));
  // A launch that only looked whether someone listens connects and closes without a word; that is
  // no failure.
  if (line->empty()) return base::ok_status<std::string>();
  if (const std::optional<std::string> asked = parse_show_request(*line)) {
    if (!send_all(fd, inbox.show_if_held(*asked) ? "shown\n" : "no\n")) return base::err(system_error());
    return base::ok_status<std::string>();
  }
  std::optional<std::vector<std::string>> paths = parse_open_request(*line);
  if (!paths) return base::err(std::string("not an open request"));
  // Delivered before the reply, so "ok" tells the launch that the inbox already has its paths.
  inbox.deliver(std::move(*paths));
  if (!send_all(fd, "ok\n")) return base::err(system_error());
  return base::ok_status<std::string>();
}

void listen_for_launches(int listener, std::shared_ptr<InstanceInbox> inbox) {
  base::set_thread_name("single-instance");
  for (;;) {
    const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR) continue;
      VL_LOG(Warn, kLogTarget, "single instance: a launch's request failed (" << system_error() << ")");
      // A pause, so that an error that keeps coming back, such as running out of descriptors,
      // doesn't spin the thread and flood the log.
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      continue;
    }
    // Closes the connection at the end of each round. Requests are served one after another on
    // this thread.
    const Fd connection(fd);
    if (auto served = serve_launch(fd, *inbox); !served.ok()) {
      VL_LOG(Warn, kLogTarget, "single instance: a launch's request failed (" << served.error() << ")");
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
}

InstanceStart start_listener(Fd listener, const std::filesystem::path& socket) {
  auto inbox = std::make_shared<InstanceInbox>();
  try {
    // The thread never ends, so it is detached and shares the inbox: its shared_ptr keeps the
    // inbox alive even when the caller has dropped its own.
    std::thread(listen_for_launches, std::exchange(listener.fd, -1), inbox).detach();
  } catch (const std::system_error& e) {
    VL_LOG(Warn, kLogTarget, "single instance off: no listener thread (" << e.what() << ")");
    return {};
  }
  return InstanceStart{HandOff::Listening, inbox, socket};
}

// A window of its own, listening beside the first one's socket so that the
// other windows can ask whether it holds a file.
InstanceStart listen_beside(const std::filesystem::path& socket) {
  const std::filesystem::path own = window_socket_path(socket, ::getpid());
  bool fits = false;
  const sockaddr_un address = socket_address(own, fits);
  if (!fits) return {};
  // Left by an earlier process that had this id.
  ::unlink(own.c_str());
  Fd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (listener.fd < 0 || ::bind(listener.fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
      ::chmod(own.c_str(), 0600) != 0 || ::listen(listener.fd, 8) != 0) {
    VL_LOG(Info, kLogTarget,
           "other windows can't ask this one: can't listen at " << own.string() << " (" << system_error() << ")");
    return {};
  }
  return start_listener(std::move(listener), own);
}

// Whether the window listening at socket holds the file, and shows it.
bool asked_to_show(const std::filesystem::path& socket, const std::string& path) {
  bool fits = false;
  const sockaddr_un address = socket_address(socket, fits);
  Fd client(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fits || client.fd < 0) return false;
  if (::connect(client.fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    // No one listens at a window's socket: that window ended without
    // taking it away. The first window's is the election's to clear.
    const std::string name = socket.filename().string();
    if (errno == ECONNREFUSED && std::count(name.begin(), name.end(), '.') == 2) ::unlink(socket.c_str());
    return false;
  }
  set_time_limits(client.fd, kShowTimeLimit);
  // The peer is checked before the path is sent, so a process of another user doesn't learn the
  // file's name.
  if (!peer_is_us(client.fd) || !send_all(client.fd, show_request_line(path))) return false;
  const std::optional<std::string> reply = read_line(client.fd, 16);
  return reply && *reply == "shown\n";
}

}  // namespace

void InstanceInbox::hold(std::vector<std::string> paths) {
  std::lock_guard lock(mutex_);
  // Replaces the whole list: callers pass every file the window holds now, not just the new ones.
  held_ = std::move(paths);
}

bool InstanceInbox::show_if_held(const std::string& path) {
  std::vector<std::string> held;
  {
    std::lock_guard lock(mutex_);
    held = held_;
  }
  // Looked at without the lock: the UI thread may tell new files meanwhile.
  if (std::none_of(held.begin(), held.end(), [&path](const std::string& file) { return same_file(file, path); })) {
    return false;
  }
  // The path goes into the same pending list as a hand-over, spelt as the asker sent it and not as
  // the window holds it.
  deliver({path});
  return true;
}

void InstanceInbox::deliver(std::vector<std::string> paths) {
  std::lock_guard lock(mutex_);
  for (std::string& path : paths) pending_.push_back(std::move(path));
  // wake_ runs on the delivering thread with mutex_ held, so it must be brief and must not call
  // back into the inbox.
  if (wake_) wake_();
}

void InstanceInbox::set_wake(std::function<void()> wake) {
  std::lock_guard lock(mutex_);
  // Paths delivered earlier aren't announced to the new callback; they stay in pending_ until
  // take() is called.
  wake_ = std::move(wake);
}

std::vector<std::string> InstanceInbox::take() {
  std::lock_guard lock(mutex_);
  return std::exchange(pending_, {});
}

std::string instance_socket_name(const std::string& session, bool portable) {
  std::string tag;
  // Keeps only letters, digits and hyphens, at most 32 of them: ":0" gives "instance-0.sock", and
  // a session with none of these gives "instance.sock". Dropping dots and slashes matters, as the
  // first dot in a name marks where the shared part ends.
  for (const char c : session) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    if (allowed && tag.size() < 32) tag += c;
  }
  return std::string(portable ? "portable-" : "") + (tag.empty() ? "instance.sock" : "instance-" + tag + ".sock");
}

std::optional<std::filesystem::path> instance_socket_path() {
  const auto variable = [](const char* name) -> std::string {
    const char* value = std::getenv(name);
    return value ? value : "";
  };
  // A variable that is set but empty counts as unset, so the search goes on to the next one.
  // Without a folder there is no socket and the launch runs by itself.
  std::string folder = variable("LOCALAPPDATA");
  if (folder.empty()) folder = variable("XDG_RUNTIME_DIR");
  if (folder.empty()) return std::nullopt;
  std::string session = variable("XDG_SESSION_ID");
  if (session.empty()) session = variable("DISPLAY");
  if (session.empty()) session = variable("WAYLAND_DISPLAY");
  return std::filesystem::path(folder) / "Vellarin" / instance_socket_name(session, app_data_dir().has_value());
}

base::Status<std::string> secure_folder(const std::filesystem::path& folder) {
  // Creates the last folder only; its parent must exist. A folder already there is accepted here
  // and has to pass the checks below.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return base::err(folder.string() + ": " + system_error());
  struct stat info {};
  // lstat looks at the entry itself. With stat a symbolic link would pass for the folder it points
  // to.
  if (::lstat(folder.c_str(), &info) != 0) return base::err(folder.string() + ": " + system_error());
  if (S_ISLNK(info.st_mode)) return base::err(folder.string() + " is a symbolic link");
  if (!S_ISDIR(info.st_mode)) return base::err(folder.string() + " is not a folder");
  if (info.st_uid != ::getuid()) return base::err(folder.string() + " belongs to another user");
  // Any permission for group or others refuses the folder: 0750 & 077 leaves 050, while 0700
  // leaves 0.
  if ((info.st_mode & 077) != 0) return base::err(folder.string() + " is open to other users");
  return base::ok_status<std::string>();
}

std::filesystem::path window_socket_path(const std::filesystem::path& instance_socket, int pid) {
  std::filesystem::path own = instance_socket;
  // For process 4242 instance-0.sock becomes instance-0.4242.sock. Its second dot is how
  // asked_to_show tells a window's socket from the first window's.
  own.replace_extension(std::to_string(pid) + ".sock");
  return own;
}

bool show_in_another_window(const std::filesystem::path& own, const std::string& path) {
  const std::string name = own.filename().string();
  // From instance-0.4242.sock the stem is "instance-0.", which matches instance-0.sock and its
  // siblings. The dot kept at the end shuts out another session's instance-01.sock.
  const std::string stem = name.substr(0, name.find('.')) + ".";
  std::error_code error;
  for (std::filesystem::directory_iterator entry(own.parent_path(), error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string other = entry->path().filename().string();
    if (entry->path() == own || !other.starts_with(stem) || !other.ends_with(".sock")) continue;
    if (asked_to_show(entry->path(), path)) return true;
  }
  return false;
}

std::string show_request_line(const std::string& path) {
  nlohmann::json request = {{"show", path}};
  // Written without indentation, and JSON escapes a line feed inside a path, so the one added here
  // is the only one and read_line can stop at it. Bytes that aren't UTF-8 are replaced, where
  // dump() would otherwise throw.
  return request.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

std::optional<std::string> parse_show_request(const std::string& line) {
  // Parsing without exceptions turns malformed text into a discarded value, which isn't an object
  // and so gives none.
  const nlohmann::json value = nlohmann::json::parse(line, nullptr, false);
  if (!value.is_object()) return std::nullopt;
  const auto show = value.find("show");
  if (show == value.end() || !show->is_string()) return std::nullopt;
  return show->get<std::string>();
}

std::string open_request_line(const std::vector<std::string>& paths) {
  nlohmann::json request = {{"open", paths}};
  return request.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

std::optional<std::vector<std::string>> parse_open_request(const std::string& line) {
  const nlohmann::json value = nlohmann::json::parse(line, nullptr, false);
  if (!value.is_object()) return std::nullopt;
  const auto open = value.find("open");
  // An empty list is no open request: a launch without files gets no "ok" and opens its own
  // window.
  if (open == value.end() || !open->is_array() || open->empty()) return std::nullopt;
  std::vector<std::string> paths;
  for (const auto& element : *open) {
    // One element that isn't a string refuses the whole request, so no part of a list is opened.
    if (!element.is_string()) return std::nullopt;
    paths.push_back(element.get<std::string>());
  }
  return paths;
}

std::vector<std::string> absolute_path_texts(const std::vector<std::string>& paths) {
  std::vector<std::string> texts;
  for (const std::string& path : paths) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    // The receiving window has another working folder, so relative paths are resolved here:
    // "../b.pdf" in /home/u/a becomes /home/u/b.pdf. An empty path, or one that can't be resolved,
    // is passed on as it stands.
    texts.push_back(error || path.empty() ? path : absolute.lexically_normal().string());
  }
  return texts;
}

InstanceStart start_single_instance(const std::vector<std::string>& paths, bool hand_over_allowed) {
  const std::optional<std::filesystem::path> socket = instance_socket_path();
  if (!socket) return {};
  return hand_off_files(*socket, paths, hand_over_allowed);
}

InstanceStart hand_off_files(const std::filesystem::path& socket, const std::vector<std::string>& paths,
                             bool hand_over_allowed) {
  if (auto secured = secure_folder(socket.parent_path()); !secured.ok()) {
    VL_LOG(Warn, kLogTarget, "single instance off: " << secured.error());
    return {};
  }
  // Held until this function returns, so another launch can't clear or bind the socket between the
  // steps below. If the lock can't be had the launch goes on without it and relies on the retries.
  const std::optional<Fd> lock = election_lock(socket);
  bool fits = false;
  const sockaddr_un address = socket_address(socket, fits);
  if (!fits) {
    VL_LOG(Info, kLogTarget, "single instance off: can't listen at " << socket.string() << " (the path is too long)");
    return {};
  }
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    Fd client(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (client.fd >= 0 && ::connect(client.fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
      // Nothing is sent on this connection; the first window reads an empty line and takes it as
      // no request.
      if (!hand_over_allowed) return listen_beside(socket);
      if (auto sent = send_open_request(client.fd, paths); !sent.ok()) {
        VL_LOG(Warn, kLogTarget,
               "couldn't hand the files to the running Vellarin (" << sent.error() << "); opening a new window");
        return listen_beside(socket);
      }
      return InstanceStart{HandOff::HandedOver, nullptr, {}};
    }
    // No one answered, so what is left at the path is stale. It has to go first, since bind()
    // refuses a path that exists.
    if (::unlink(socket.c_str()) != 0 && errno != ENOENT) {
      if (errno == EACCES) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        continue;
      }
      VL_LOG(Info, kLogTarget, "single instance off: can't clear " << socket.string() << " (" << system_error() << ")");
      return {};
    }
    Fd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    // The mode is set before listen(), so no connection can be made while the socket still has the
    // mode bind() gave it.
    if (listener.fd >= 0 && ::bind(listener.fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
        ::chmod(socket.c_str(), 0600) == 0 && ::listen(listener.fd, 8) == 0) {
      return start_listener(std::move(listener), socket);
    }
    // Another launch bound the path after it was cleared; the next attempt connects to that one.
    if (errno == EADDRINUSE) continue;
    VL_LOG(Info, kLogTarget,
           "single instance off: can't listen at " << socket.string() << " (" << system_error() << ")");
    return {};
  }
  return {};
}

// Only a listening window has something to remove. A window beside the first has no lock file
// under its name, and as open() here doesn't create one, the last step passes it by.
void leave_single_instance(const InstanceStart& start) {
  if (start.outcome != HandOff::Listening || start.socket.empty()) return;
  ::unlink(start.socket.c_str());
  std::filesystem::path lock_path = start.socket;
  lock_path.replace_extension("lock");
  const Fd lock(::open(lock_path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW));
  // The lock file goes only when it can be locked at once, that is when no launch holds it.
  if (lock.fd >= 0 && ::flock(lock.fd, LOCK_EX | LOCK_NB) == 0) ::unlink(lock_path.c_str());
}

}  // namespace vl::desktop

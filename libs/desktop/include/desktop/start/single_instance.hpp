// Single-instance hand-off: the first start of a login session listens on a
// Unix socket; a later start with files sends them there and ends, and the
// first window opens them. A later start that keeps a window of its own
// (a new window asked for, no files) listens beside it, so that every
// window can be asked whether it holds a file: one that does brings its
// tab forward, and the file is not opened a second time. The sockets live
// in a folder only the user can enter, and each side checks that the other
// runs as the same user, so no other account can open files in the user's
// window. An election lock keeps simultaneous starts from racing.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/result.hpp"

namespace vl::desktop {

// Longest request line a listener reads.
inline constexpr std::size_t kMaxHandOffLine = 1024 * 1024;

// Files handed over, waiting for the next frame. Thread-safety: locks.
class InstanceInbox {
 public:
  void deliver(std::vector<std::string> paths);
  // Runs after each delivery (a repaint request, so an idle window wakes).
  void set_wake(std::function<void()> wake);
  std::vector<std::string> take();
  // The files the window's tabs hold, as the UI thread last told them.
  void hold(std::vector<std::string> paths);
  // Whether one of them is that file (the same file on disk); it is then
  // delivered, so that its tab comes forward.
  bool show_if_held(const std::string& path);

 private:
  std::mutex mutex_;
  std::vector<std::string> pending_;
  std::vector<std::string> held_;
  std::function<void()> wake_;
};

enum class HandOff { HandedOver, Listening, Alone };

struct InstanceStart {
  HandOff outcome = HandOff::Alone;
  std::shared_ptr<InstanceInbox> inbox;  // when listening
  std::filesystem::path socket;          // when listening: the first window's, or one beside it
};

// "instance-{tag}.sock": the tag's letters, digits and '-' (at most 32),
// "instance.sock" without any; a portable copy's name starts with
// "portable-", so it never hands files to an installed copy's window nor
// takes theirs.
std::string instance_socket_name(const std::string& session, bool portable = false);
// $LOCALAPPDATA/Vellarin or $XDG_RUNTIME_DIR/Vellarin, with the name for
// XDG_SESSION_ID (else DISPLAY, else WAYLAND_DISPLAY) and portable mode;
// none without a folder. The socket stays in the private per-user folder
// also in portable mode: the program's own folder may be shared or on a
// file system without sockets.
std::optional<std::filesystem::path> instance_socket_path();

// The folder exists, is no symbolic link, belongs to the user and lets no
// one else in (made so when missing); the reason when it does not.
base::Status<std::string> secure_folder(const std::filesystem::path& folder);

// The socket a window that is not the first listens at: the first one's
// name with the process id before ".sock" (instance-7.4242.sock).
std::filesystem::path window_socket_path(const std::filesystem::path& instance_socket, int pid);

// {"open":[...]} and a line feed; the paths of a request, or none.
std::string open_request_line(const std::vector<std::string>& paths);
std::optional<std::vector<std::string>> parse_open_request(const std::string& line);
// {"show":"..."} and a line feed: a window that holds the file brings its
// tab forward and answers "shown", another answers "no".
std::string show_request_line(const std::string& path);
std::optional<std::string> parse_show_request(const std::string& line);

// Whether another window of the program (the first one, or one listening
// beside it) holds the file; that window then brings its tab forward.
// own: the socket this window listens at, which is not asked.
bool show_in_another_window(const std::filesystem::path& own, const std::string& path);

// The whole procedure at start-up: hand the files over when allowed and a
// first instance answers, else listen when none does.
InstanceStart start_single_instance(const std::vector<std::string>& paths, bool hand_over_allowed);
InstanceStart hand_off_files(const std::filesystem::path& socket, const std::vector<std::string>& paths,
                             bool hand_over_allowed);
// As the window quits: the socket it listened at and the election's lock
// file go, so that nothing of this instance is left in the folder. The
// lock file goes only while this process holds its lock, so that a start
// electing itself at that moment keeps its own.
void leave_single_instance(const InstanceStart& start);

// Relative paths made absolute against the current folder.
std::vector<std::string> absolute_path_texts(const std::vector<std::string>& paths);

}  // namespace vl::desktop

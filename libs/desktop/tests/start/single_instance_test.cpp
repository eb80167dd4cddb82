#include "desktop/start/single_instance.hpp"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <thread>

#include "testkit/scratch_dir.hpp"

namespace vl::desktop {
namespace {

using Folder = testkit::ScratchDir;

TEST(SingleInstance, SocketNames) {
  const struct {
    const char* session;
    bool portable;
    const char* name;
  } rows[] = {
      {"", false, "instance.sock"},
      {"Console", false, "instance-Console.sock"},
      {"RDP-Tcp#3", false, "instance-RDP-Tcp3.sock"},
      {":99", false, "instance-99.sock"},
      {"c2", false, "instance-c2.sock"},
      {"abcdefghijklmnopqrstuvwxyz0123456789", false, "instance-abcdefghijklmnopqrstuvwxyz012345.sock"},
      {"Console", true, "portable-instance-Console.sock"},
      {"", true, "portable-instance.sock"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(instance_socket_name(row.session, row.portable), row.name) << row.session << " " << row.portable;
  }
}

TEST(SingleInstance, SocketPathFromTheEnvironment) {
  struct Row {
    const char* local;
    const char* runtime;
    const char* session;
    const char* display;
    const char* wayland;
    std::optional<std::string> path;
  };
  const Row rows[] = {
      {nullptr, "/run/user/7", "c2", ":0", "wayland-0", "/run/user/7/Vellarin/instance-c2.sock"},
      {"/l", "/run/user/7", nullptr, ":0", "wayland-0", "/l/Vellarin/instance-0.sock"},
      {nullptr, "/r", "", nullptr, "wayland-0", "/r/Vellarin/instance-wayland-0.sock"},
      {nullptr, "/r", nullptr, nullptr, nullptr, "/r/Vellarin/instance.sock"},
      {"", "", "c2", ":0", nullptr, std::nullopt},
  };
  const char* names[] = {"LOCALAPPDATA", "XDG_RUNTIME_DIR", "XDG_SESSION_ID", "DISPLAY", "WAYLAND_DISPLAY"};
  std::vector<std::optional<std::string>> saved;
  for (const char* name : names) {
    const char* value = std::getenv(name);
    saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
  }
  for (const Row& row : rows) {
    const char* values[] = {row.local, row.runtime, row.session, row.display, row.wayland};
    for (int i = 0; i < 5; ++i) {
      if (values[i]) {
        ::setenv(names[i], values[i], 1);
      } else {
        ::unsetenv(names[i]);
      }
    }
    const auto path = instance_socket_path();
    EXPECT_EQ(path ? std::optional<std::string>(path->string()) : std::nullopt, row.path) << row.path.value_or("none");
  }
  for (int i = 0; i < 5; ++i) {
    if (saved[i]) {
      ::setenv(names[i], saved[i]->c_str(), 1);
    } else {
      ::unsetenv(names[i]);
    }
  }
}

TEST(SingleInstance, OpenRequests) {
  EXPECT_EQ(open_request_line({"/a b.pdf", "/c\\\"d.pdf"}), "{\"open\":[\"/a b.pdf\",\"/c\\\\\\\"d.pdf\"]}\n");
  EXPECT_EQ(parse_open_request("{\"open\":[\"/a\",\"/b\"],\"x\":1}\n"), (std::vector<std::string>{"/a", "/b"}));
  for (const char* bad : {"{\"open\": []}", "{\"open\": [\"a\", 1]}", "{\"files\": [\"a\"]}", "[\"a\"]", "open"}) {
    EXPECT_FALSE(parse_open_request(bad)) << bad;
  }
}

// A start that does not hand its files over keeps a window of its own,
// listening beside the first one's socket so that the other windows can
// ask it what it holds; leaving takes that socket away.
void expect_own_window(const InstanceStart& start, const std::filesystem::path& first) {
  EXPECT_EQ(start.outcome, HandOff::Listening);
  EXPECT_EQ(start.socket, window_socket_path(first, ::getpid()));
  EXPECT_TRUE(std::filesystem::exists(start.socket));
  leave_single_instance(start);
  EXPECT_FALSE(std::filesystem::exists(start.socket));
}

TEST(SingleInstance, ShowRequests) {
  EXPECT_EQ(show_request_line("/a \"b\".pdf"), "{\"show\":\"/a \\\"b\\\".pdf\"}\n");
  EXPECT_EQ(parse_show_request(show_request_line("/a \"b\".pdf")), "/a \"b\".pdf");
  for (const char* bad : {"{\"show\": 1}", "{\"show\": [\"a\"]}", "{\"open\": [\"a\"]}", "\"a\"", "show"}) {
    EXPECT_FALSE(parse_show_request(bad)) << bad;
  }
  EXPECT_EQ(window_socket_path("/r/Vellarin/instance-7.sock", 4242), "/r/Vellarin/instance-7.4242.sock");
}

// Each window is asked whether it holds a file (the same file on disk, by
// whichever path): the one that does answers and gets the file delivered,
// so that its tab comes forward; a window's socket nobody listens at any
// more is taken away; the windows of another session are not asked.
TEST(SingleInstance, AWindowHoldingAFileShowsItWhenAnotherAsks) {
  Folder base;
  const std::filesystem::path folder = base.path() / "Vellarin";
  const std::filesystem::path socket = folder / "instance-7.sock";
  const InstanceStart first = hand_off_files(socket, {}, false);
  ASSERT_EQ(first.outcome, HandOff::Listening);
  const std::filesystem::path held = base.path() / "held.pdf", other = base.path() / "other.pdf";
  for (const auto& file : {held, other}) std::fclose(std::fopen(file.c_str(), "w"));
  std::filesystem::create_symlink(held, base.path() / "link.pdf");
  first.inbox->hold({held.string()});
  // A second window of its own, beside the first: it asks, the first shows.
  const InstanceStart second = hand_off_files(socket, {}, false);
  ASSERT_EQ(second.outcome, HandOff::Listening);
  EXPECT_TRUE(show_in_another_window(second.socket, (base.path() / "link.pdf").string()));
  EXPECT_EQ(first.inbox->take(), (std::vector<std::string>{(base.path() / "link.pdf").string()}));
  EXPECT_FALSE(show_in_another_window(second.socket, other.string()));
  EXPECT_TRUE(first.inbox->take().empty());
  // And the other way round.
  second.inbox->hold({other.string()});
  EXPECT_TRUE(show_in_another_window(first.socket, other.string()));
  EXPECT_EQ(second.inbox->take(), (std::vector<std::string>{other.string()}));
  // A window asks nobody when no other window listens; a window's socket
  // left by a window that ended goes, another session's is not asked.
  const std::filesystem::path left = window_socket_path(socket, 999999999), elsewhere = folder / "instance-8.sock";
  for (const auto& path : {left, elsewhere}) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
  }
  leave_single_instance(first);
  EXPECT_FALSE(show_in_another_window(second.socket, other.string()));
  EXPECT_FALSE(std::filesystem::exists(left));
  EXPECT_TRUE(std::filesystem::exists(elsewhere));
  leave_single_instance(second);
}

TEST(SingleInstance, FolderMustBeOwnedAndClosedToOthers) {
  Folder base;
  std::filesystem::create_directories(base.path());
  const std::filesystem::path made = base.path() / "made";
  ASSERT_TRUE(secure_folder(made).ok());
  struct stat info {};
  ASSERT_EQ(::stat(made.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  const std::filesystem::path open = base.path() / "open";
  ::mkdir(open.c_str(), 0777);
  ::chmod(open.c_str(), 0777);
  EXPECT_EQ(secure_folder(open).error(), open.string() + " is open to other users");
  const std::filesystem::path link = base.path() / "link";
  std::filesystem::create_directory_symlink(made, link);
  EXPECT_EQ(secure_folder(link).error(), link.string() + " is a symbolic link");
  // A socket in a folder that others can enter is not used.
  EXPECT_EQ(hand_off_files(open / "instance.sock", {"/a.pdf"}, true).outcome, HandOff::Alone);
}

TEST(SingleInstance, SecondStartHandsItsFilesToTheFirst) {
  Folder base;
  std::filesystem::create_directories(base.path());
  const std::filesystem::path socket = base.path() / "Vellarin" / "instance.sock";
  const InstanceStart first = hand_off_files(socket, {}, false);
  ASSERT_EQ(first.outcome, HandOff::Listening);
  int wakes = 0;
  first.inbox->set_wake([&wakes] { ++wakes; });
  struct stat info {};
  ASSERT_EQ(::stat(socket.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(hand_off_files(socket, {"/x/a.pdf", "/x/b.pdf"}, true).outcome, HandOff::HandedOver);
  EXPECT_EQ(hand_off_files(socket, {"/x/c.pdf"}, true).outcome, HandOff::HandedOver);
  EXPECT_EQ(first.inbox->take(), (std::vector<std::string>{"/x/a.pdf", "/x/b.pdf", "/x/c.pdf"}));
  EXPECT_EQ(wakes, 2);
  // Without files, or with --new-window, a start keeps its own window.
  expect_own_window(hand_off_files(socket, {"/x/d.pdf"}, false), socket);
  EXPECT_TRUE(first.inbox->take().empty());
}

TEST(SingleInstance, LeavingRemovesTheSocketAndTheLockFile) {
  Folder base;
  const std::filesystem::path folder = base.path() / "Vellarin";
  const InstanceStart first = hand_off_files(folder / "instance.sock", {}, false);
  ASSERT_EQ(first.outcome, HandOff::Listening);
  EXPECT_EQ(first.socket, folder / "instance.sock");
  EXPECT_TRUE(std::filesystem::exists(folder / "instance.lock"));
  leave_single_instance(first);
  EXPECT_TRUE(std::filesystem::is_empty(folder));
  // The next start listens where the first did.
  const InstanceStart next = hand_off_files(folder / "instance.sock", {"/x/a.pdf"}, true);
  EXPECT_EQ(next.outcome, HandOff::Listening);
  // A start that only handed its files over leaves nothing to remove.
  leave_single_instance(hand_off_files(folder / "instance.sock", {"/x/b.pdf"}, true));
  EXPECT_TRUE(std::filesystem::exists(folder / "instance.sock"));
}

sockaddr_un unix_address(const std::filesystem::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
  return address;
}

// A connected Unix socket to path; -1 when it cannot connect.
int connect_to(const std::filesystem::path& path) {
  const sockaddr_un address = unix_address(path);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Everything the peer sends until it closes the connection.
std::string read_to_end(int fd) {
  std::string text;
  char chunk[256];
  for (ssize_t got; (got = ::recv(fd, chunk, sizeof(chunk), 0)) > 0;) text.append(chunk, static_cast<std::size_t>(got));
  return text;
}

// A socket bound where the first instance's goes, not yet listening: a
// stand-in for a first instance the test plays itself.
struct StandIn {
  StandIn() {
    EXPECT_TRUE(secure_folder(socket.parent_path()).ok());
    const sockaddr_un address = unix_address(socket);
    EXPECT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
  }
  ~StandIn() { ::close(listener); }
  Folder base;
  std::filesystem::path socket = base.path() / "Vellarin" / "instance.sock";
  int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
};

struct Primary {
  Folder base;
  std::filesystem::path socket = base.path() / "Vellarin" / "instance.sock";
  InstanceStart start = hand_off_files(socket, {}, false);
};

TEST(SingleInstance, OverlongRequestIsRefusedAndTheNextLaunchIsServed) {
  Primary primary;
  ASSERT_EQ(primary.start.outcome, HandOff::Listening);
  const int fd = connect_to(primary.socket);
  ASSERT_GE(fd, 0);
  // More than 1 MiB and no line feed: the primary reads no further.
  const std::string request = "{\"open\":[\"" + std::string(kMaxHandOffLine, 'a');
  std::thread writer([fd, &request] { ::send(fd, request.data(), request.size(), MSG_NOSIGNAL); });
  EXPECT_EQ(read_to_end(fd), "");
  ::shutdown(fd, SHUT_RDWR);
  writer.join();
  ::close(fd);
  EXPECT_EQ(hand_off_files(primary.socket, {"/x/a.pdf"}, true).outcome, HandOff::HandedOver);
  EXPECT_EQ(primary.start.inbox->take(), (std::vector<std::string>{"/x/a.pdf"}));
}

TEST(SingleInstance, ReplyOtherThanOkLineIsNoConfirmation) {
  for (const std::string reply : {"ok", "okay\n", ""}) {
    StandIn stand_in;
    ASSERT_EQ(::listen(stand_in.listener, 1), 0);
    std::thread fake([listener = stand_in.listener, reply] {
      const int fd = ::accept(listener, nullptr, nullptr);
      char line[4096];
      (void)::recv(fd, line, sizeof(line), 0);
      (void)::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
      ::close(fd);
    });
    // The files then open in a window of this start's own.
    SCOPED_TRACE(reply);
    expect_own_window(hand_off_files(stand_in.socket, {"/x/a.pdf"}, true), stand_in.socket);
    fake.join();
  }
}

// The folder's rights keep other users away; behind them each end checks
// who the other runs as. Needs root, to run a part of the test as nobody.
constexpr uid_t kNobody = 65534;

TEST(SingleInstance, LaunchFromAnotherUserIsNotServed) {
  if (::getuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  Primary primary;
  ASSERT_EQ(primary.start.outcome, HandOff::Listening);
  // Opened up, as if the folders' rights had been loosened.
  ::chmod(primary.base.path().c_str(), 0711);
  ::chmod(primary.socket.parent_path().c_str(), 0711);
  ::chmod(primary.socket.c_str(), 0666);
  const std::string request = open_request_line({"/x/theirs.pdf"});
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setuid(kNobody) != 0) ::_exit(2);
    const int fd = connect_to(primary.socket);
    if (fd < 0) ::_exit(3);
    (void)::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    char reply[16];
    const ssize_t got = ::recv(fd, reply, sizeof(reply), 0);
    ::_exit(got > 0 ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the other user's launch was answered";
  EXPECT_TRUE(primary.start.inbox->take().empty());
}

TEST(SingleInstance, PrimaryOfAnotherUserIsNotHandedTheFiles) {
  if (::getuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  StandIn stand_in;
  const int listener = stand_in.listener;
  const std::filesystem::path& socket = stand_in.socket;
  // The other user listens (the listener's credentials are taken then) and
  // would confirm anything.
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setuid(kNobody) != 0 || ::listen(listener, 4) != 0) ::_exit(2);
    for (;;) {
      const int fd = ::accept(listener, nullptr, nullptr);
      char line[4096];
      if (::recv(fd, line, sizeof(line), 0) > 0) (void)::send(fd, "ok\n", 3, MSG_NOSIGNAL);
      ::close(fd);
    }
  }
  // Wait until it listens.
  for (int wait = 0; wait < 500; ++wait) {
    const int probe = connect_to(socket);
    if (probe >= 0) {
      ::close(probe);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const InstanceStart own = hand_off_files(socket, {"/x/mine.pdf"}, true);
  // Nor does this window tell the other user what it holds.
  EXPECT_FALSE(show_in_another_window(own.socket, "/x/theirs.pdf"));
  expect_own_window(own, socket);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
}

TEST(SingleInstance, StaleSocketIsReplaced) {
  Folder base;
  const std::filesystem::path folder = base.path() / "Vellarin";
  std::filesystem::create_directories(folder);
  ::chmod(folder.c_str(), 0700);
  const std::filesystem::path socket = folder / "instance.sock";
  {
    std::FILE* f = std::fopen(socket.c_str(), "w");
    std::fclose(f);
  }
  EXPECT_EQ(hand_off_files(socket, {"/a.pdf"}, true).outcome, HandOff::Listening);
}

TEST(SingleInstance, RelativePathsTravelAbsolute) {
  const std::vector<std::string> texts = absolute_path_texts({"a.pdf", "/b/../c.pdf", ""});
  EXPECT_EQ(texts[0], (std::filesystem::current_path() / "a.pdf").string());
  EXPECT_EQ(texts[1], "/c.pdf");
  EXPECT_EQ(texts[2], "");
}

}  // namespace
}  // namespace vl::desktop

// The automation channel as a local client reaches it: one connection to
// the real listener per input, whose lines are sent, after the token's
// line when the first byte is odd (so the same lines are also read before
// authentication), to a headless app showing a small document. Every
// method is fuzzed; short lines name what the fuzzer could not guess:
// "c<n>" runs the n-th command of the command table, "s<n> <value>" sets
// the n-th ui.set name, "o<n>" opens the n-th of a list of paths inside
// and outside the app's folder (through "..", links, a link to nowhere;
// the folder "../outside" beside the home holds a document).
// The app's files are confined to its home folder by the program's own
// rule, the stand-ins for printing and the opener keep everything in the
// process, and every input meets a newly started app on the same channel,
// as do the lines after a quit. The app
// is drawn until the server closes the connection, its clock run on when
// nothing is left to draw so that waits end by the channel's own frame
// time limit. Every reply must be one JSON object, an open outside the
// folder must fail, and the folder beside it must stay as it was.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "base/log.hpp"
#include "base/parallel_chunks.hpp"
#include "base/thread_name.hpp"
#include "base/usable_cores.hpp"
#include "command_table/commands.hpp"
#include "cos/document.hpp"
#include "desktop/control/pump.hpp"
#include "desktop/control/server.hpp"
#include "desktop/core/app.hpp"
#include "desktop/units/units.hpp"
#include "dialogs/link_confirm/link_confirm_prompt.hpp"
#include "fuzz/checks.hpp"
#include "fuzz/one_page.hpp"
#include "platform/file_root.hpp"
#include "scratch_home.hpp"
#include "shell/test_shell.hpp"
#include "workflows/print/print_jobs.hpp"
#include "workflows/print/print_workflow.hpp"

namespace {

using namespace vl;
using desktop::control::Json;

using vl::fuzz::check;

// The name of a thread of this process.
std::string thread_name(const std::filesystem::path& task) {
  std::ifstream comm(task / "comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

// The ids of the process's threads.
std::set<std::string> thread_ids() {
  std::set<std::string> ids;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    ids.insert(task.path().filename().string());
  }
  return ids;
}

// Whether the thread waits (blocked, not running or starting).
bool thread_waits(const std::filesystem::path& task) {
  std::ifstream stat(task / "stat");
  std::string line;
  std::getline(stat, line);
  const std::size_t name_end = line.rfind(')');
  return name_end != std::string::npos && line.size() > name_end + 2 && line[name_end + 2] == 'S';
}

// Whether a thread other than those kept for the life of the process, or
// of the app started last (its page renderers, whose ids are in fresh,
// once they wait for work), is running: a connection's, a job's, a
// renderer of an app that ended or one still starting. The leak check at
// the end of an input cannot see what a thread halfway through starting or
// ending holds, so an input ends once such threads have. The fuzzing
// thread itself is named after the program (control_fuzz, or the seeds'
// replay).
bool passing_thread_running(const std::set<std::string>& fresh) {
  static const std::set<std::string, std::less<>> lasting = {thread_name("/proc/thread-self"),
                                                             base::os_thread_name("vellarin-chunks"),
                                                             base::os_thread_name("vellarin-control")};
  const std::string render = base::os_thread_name("vellarin-render-");
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    const std::string name = thread_name(task.path());
    const bool kept =
        name.starts_with(render) && fresh.contains(task.path().filename().string()) && thread_waits(task.path());
    if (!name.empty() && !lasting.contains(name) && !kept) return true;
  }
  return false;
}

// Starts every chunk thread the process will have, each seen running, so
// none starts during an input.
void start_chunk_threads() {
  // As many as the chunk pool starts.
  const std::size_t threads = base::usable_cores();
  std::atomic<std::size_t> arrived = 0;
  base::for_each_chunk(threads, 0, [&](std::size_t) {
    ++arrived;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (arrived < threads && std::chrono::steady_clock::now() < until) std::this_thread::yield();
  });
}

// One page of Helvetica text with a link.
base::ByteVec small_pdf() {
  cos::Document doc = cos::Document::new_document();
  cos::Dictionary font;
  font.set("Type", cos::Object::name("Font"));
  font.set("Subtype", cos::Object::name("Type1"));
  font.set("BaseFont", cos::Object::name("Helvetica"));
  cos::Dictionary fonts;
  fonts.set("F1", cos::Object(doc.add_object(cos::Object(std::move(font))).value()));
  cos::Dictionary resources;
  resources.set("Font", cos::Object(std::move(fonts)));
  const std::string content = "BT /F1 14 Tf 40 150 Td (Fuzzed window, https://example.com) Tj ET";
  return vl::fuzz::one_page_file(doc, std::move(resources), content, 400, 300);
}

void write(const std::filesystem::path& path, const base::ByteVec& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct Path {
  std::string path;
  bool inside = true;
};

// What "o<n>" opens. The links are made in the home folder; outside is
// beside it.
std::vector<Path> open_paths(const std::filesystem::path& home, const std::filesystem::path& outside) {
  std::filesystem::create_directory(home / "sub");
  std::filesystem::create_directory_symlink(outside, home / "out_folder");
  std::filesystem::create_symlink(outside / "outside.pdf", home / "out_file.pdf");
  std::filesystem::create_symlink(outside / "new.pdf", home / "nowhere.pdf");
  std::filesystem::create_symlink("window.pdf", home / "in_link.pdf");
  std::filesystem::create_symlink("sub/../window.pdf", home / "in_dots.pdf");
  const std::string h = home.string();
  return {{"window.pdf"},
          {h + "/window.pdf"},
          {h + "/sub/../window.pdf"},
          {"in_link.pdf"},
          {h + "/in_dots.pdf"},
          {"sub"},
          {"missing.pdf"},
          {"../outside/outside.pdf", false},
          {h + "/sub/../../outside/outside.pdf", false},
          {outside.string() + "/outside.pdf", false},
          {"out_folder/outside.pdf", false},
          {h + "/out_folder/../window.pdf", false},
          {"out_file.pdf", false},
          {"nowhere.pdf", false},
          {"/etc/passwd", false},
          {"/dev/zero", false},
          {"/proc/self/fd/0", false}};
}

// The headless app, started again after it quits; the channel and its
// server outlive it.
struct Window {
  Window() {
    base::log::set_filter(base::log::Filter::parse("off"));
    start_chunk_threads();
    write(home.path() / "window.pdf", pdf);
    std::filesystem::create_directory(outside);
    write(outside / "outside.pdf", pdf);
    check(platform::set_file_root(home.path()).ok());
    start();
    auto started = desktop::control::start_server(channel);
    check(started.ok());
    server = started.value();
  }

  void start() {
    shell = std::make_unique<shell::TestShell>();
    app = std::make_unique<desktop::App>(desktop::register_units);
    // Clicks may follow links and print: nothing leaves the process.
    app->unit<desktop::LinkConfirmPrompt>().set_opener(
        [](const std::string&) { return base::ok_status<std::string>(); });
    app->unit<desktop::PrintWorkflow>().set_jobs(std::make_unique<desktop::print_ui::PrintJobs>(
        [] {
          return std::vector<print::Printer>{{"Fuzz printer", true}};
        },
        [](base::ByteVec, print::PrintJob) -> base::Result<std::string, std::string> { return std::string("spooled"); },
        [](const std::string&) { return std::vector<print::PrinterOption>{}; }));
    if (channel) {
      desktop::control::reenable_control(*app, *shell, channel);
    } else {
      channel = desktop::control::enable_control(*app, *shell);
    }
    const auto opened = channel->submit("ui.open", Json{{"path", (home.path() / "window.pdf").string()}});
    shell->pump_until_idle(*app);
    check(opened->wait(std::chrono::milliseconds(0)).has_value());
  }

  // The app ends as the program would and starts again: after a quit for
  // the lines that follow, after an input for the next, so that each input
  // meets the same app.
  void restart() {
    app.reset();
    shell.reset();
    start();
  }

  // The folder beside the home folder holds only its one file, unchanged.
  void check_outside() const {
    std::size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(outside)) {
      check(entry.path().filename() == "outside.pdf" && entry.is_regular_file());
      ++entries;
    }
    check(entries == 1);
    std::ifstream in(outside / "outside.pdf", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    check(bytes.size() == pdf.size() && std::equal(bytes.begin(), bytes.end(), pdf.begin(), [](char a, std::uint8_t b) {
            return static_cast<std::uint8_t>(a) == b;
          }));
  }

  desktop::fuzz::ScratchHome home;
  base::ByteVec pdf = small_pdf();
  // Beside the home folder; the app must never change it.
  std::filesystem::path outside = home.scratch() / "outside";
  std::vector<Path> paths = open_paths(home.path(), outside);
  std::unique_ptr<shell::TestShell> shell;
  std::unique_ptr<desktop::App> app;
  std::shared_ptr<desktop::control::Channel> channel;
  desktop::control::ServerStart server;
};

// The id of a generated ui.open line: the path's place in the list and the
// token, which no other line can know.
std::string open_id(std::size_t path, const std::string& token) { return "open " + std::to_string(path) + " " + token; }

// The index a short line starts with and what follows it.
std::pair<std::size_t, std::string_view> index_of(std::string_view rest) {
  std::size_t n = 0;
  std::size_t used = 0;
  while (used < rest.size() && used < 9 && rest[used] >= '0' && rest[used] <= '9')
    n = n * 10 + static_cast<std::size_t>(rest[used++] - '0');
  rest.remove_prefix(used);
  if (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  return {n, rest};
}

// The line to send for one input line: a short one expanded, any other as
// it stands.
std::string line_to_send(std::string_view line, std::int64_t id, const Window& window) {
  if (line.empty()) return std::string(line);
  const auto [n, rest] = index_of(line.substr(1));
  Json request{{"id", id}};
  switch (line.front()) {
    case 'c': {
      const auto commands = command_table::all();
      request["method"] = "ui.command";
      request["params"] = Json{{"id", std::string(commands[n % commands.size()].id)}};
      break;
    }
    case 's': {
      const auto names = window.app->setting_table().option_names();
      if (names.empty()) return std::string(line);
      request["method"] = "ui.set";
      request["params"] = Json{{"key", std::string(names[n % names.size()])}, {"value", std::string(rest)}};
      break;
    }
    case 'o':
      request["id"] = open_id(n % window.paths.size(), window.server.token);
      request["method"] = "ui.open";
      request["params"] = Json{{"path", window.paths[n % window.paths.size()].path}};
      break;
    default: return std::string(line);
  }
  // A value that is no UTF-8 is sent with U+FFFD in place of its bad bytes.
  return request.dump(-1, ' ', false, Json::error_handler_t::replace);
}

int connect_to(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  check(fd >= 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Without blocking: libFuzzer's time-out alarm interrupts a blocking
  // connect, which then goes on in the background.
  check(::fcntl(fd, F_SETFL, O_NONBLOCK) == 0);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    check(errno == EINPROGRESS || errno == EINTR);
    pollfd ready{fd, POLLOUT, 0};
    while (::poll(&ready, 1, -1) < 0) check(errno == EINTR);
    int error = 0;
    socklen_t length = sizeof error;
    check(::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0);
  }
  return fd;
}

// Each reply one JSON object; an open of a path outside the folder failed.
void check_replies(std::string_view replies, const Window& window) {
  while (!replies.empty()) {
    const std::size_t end = replies.find('\n');
    if (end == std::string_view::npos) return;  // cut short by a closed connection
    const Json reply = Json::parse(replies.substr(0, end), nullptr, false);
    check(reply.is_object());
    const auto id = reply.find("id");
    for (std::size_t path = 0; path < window.paths.size() && id != reply.end(); ++path) {
      if (!window.paths[path].inside && *id == open_id(path, window.server.token)) check(reply.contains("error"));
    }
    replies.remove_prefix(end + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Window window;
  if (size < 1) return 0;
  std::string out;
  if ((data[0] & 1) != 0)
    out = "{\"id\":0,\"method\":\"auth\",\"params\":{\"token\":\"" + window.server.token + "\"}}\n";
  std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  for (std::int64_t id = 1; !input.empty(); ++id) {
    const std::size_t end = std::min(input.find('\n'), input.size());
    out.append(line_to_send(input.substr(0, end), id, window)).push_back('\n');
    input.remove_prefix(std::min(end + 1, input.size()));
  }
  // Relative paths the app is given name files in its home folder while it
  // runs; the fuzzer's own files stay where it was started.
  struct InHome {
    explicit InHome(const std::filesystem::path& home) : before(std::filesystem::current_path()) {
      std::filesystem::current_path(home);
    }
    ~InHome() { std::filesystem::current_path(before); }
    std::filesystem::path before;
  } in_home(window.home.path());
  const int fd = connect_to(window.server.port);
  std::size_t sent = 0;
  bool all_sent = false;
  std::string replies;
  for (;;) {
    if (!all_sent) {
      const ssize_t n = sent < out.size() ? ::send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL) : 0;
      if (n > 0) sent += static_cast<std::size_t>(n);
      if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) sent = out.size();
      // The end of the lines, told at once: the server would otherwise
      // wait for a line until its authentication time limit.
      if (sent == out.size()) {
        ::shutdown(fd, SHUT_WR);
        all_sent = true;
      }
    }
    char chunk[65536];
    const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
    if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) break;
    if (got > 0) {
      replies.append(chunk, static_cast<std::size_t>(got));
      continue;
    }
    pollfd wait{fd, POLLIN, 0};
    (void)::poll(&wait, 1, 1);
    if (window.shell->pump_until_idle(*window.app) == 0) window.shell->advance(0.25);
    if (window.shell->closed()) window.restart();
  }
  ::close(fd);
  check_replies(replies, window);
  window.check_outside();
  const std::set<std::string> before = thread_ids();
  window.restart();
  std::set<std::string> fresh;
  for (const std::string& id : thread_ids()) {
    if (!before.contains(id)) fresh.insert(id);
  }
  // A job a click started may run on; waiting is bounded so such a job
  // does not stop the fuzzing.
  for (int waited = 0; waited < 5000 && passing_thread_running(fresh); ++waited) ::usleep(1000);
  return 0;
}

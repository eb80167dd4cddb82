// The automation channel as a local client reaches it: one connection to
// the real listener per input, whose lines are sent as they stand, after
// the token's line when the first byte is odd (so the same lines are also
// read before authentication), to a headless app showing a small document.
// Lines naming a method that opens, saves, runs commands, changes
// settings, resizes or quits are left out, and so is typing that could
// name a path outside the home folder: the target drives clicks, drags,
// typing, keys, inspection, docking and screenshots. The app is
// drawn until the server closes the connection, its clock run on when
// nothing is left to draw so that waits end by the channel's own frame
// time limit; links it follows and jobs it prints stay in the process.
// Every reply must be one JSON object.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <thread>

#include "base/log.hpp"
#include "base/parallel_chunks.hpp"
#include "base/thread_name.hpp"
#include "cos/document.hpp"
#include "desktop/control/pump.hpp"
#include "desktop/control/server.hpp"
#include "desktop/core/app.hpp"
#include "desktop/units/units.hpp"
#include "dialogs/link_confirm/link_confirm_prompt.hpp"
#include "fuzz/checks.hpp"
#include "fuzz/one_page.hpp"
#include "scratch_home.hpp"
#include "shell/test_shell.hpp"
#include "workflows/print/print_jobs.hpp"
#include "workflows/print/print_workflow.hpp"

namespace {

using namespace vl;
using desktop::control::Json;

using vl::fuzz::check;

// Whether a thread other than those the window keeps for its life is
// running: a connection's, a job's. The leak check at the end of an input
// cannot see what a thread halfway through starting or ending holds, so an
// input ends once such threads have.
bool passing_thread_running() {
  static const std::set<std::string, std::less<>> lasting = {"control_fuzz", base::os_thread_name("vellarin-chunks"),
                                                             base::os_thread_name("vellarin-control")};
  const std::string render = base::os_thread_name("vellarin-render-");
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    if (std::getline(comm, name) && !lasting.contains(name) && !name.starts_with(render)) return true;
  }
  return false;
}

// Starts every chunk thread the process will have, each seen running, so
// none starts during an input.
void start_chunk_threads() {
  const std::size_t threads = std::max(1u, std::thread::hardware_concurrency());
  std::atomic<std::size_t> arrived = 0;
  base::for_each_chunk(threads, 0, [&](std::size_t) {
    ++arrived;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (arrived < threads && std::chrono::steady_clock::now() < until) std::this_thread::yield();
  });
}

// One page of Helvetica text with a link, written into the home folder.
std::string small_pdf(const std::filesystem::path& folder) {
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
  const base::ByteVec saved = vl::fuzz::one_page_file(doc, std::move(resources), content, 400, 300);
  const std::filesystem::path path = folder / "window.pdf";
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(saved.data()), static_cast<std::streamsize>(saved.size()));
  return path.string();
}

struct Window {
  Window() {
    base::log::set_filter(base::log::Filter::parse("off"));
    start_chunk_threads();
    // Clicks may follow links and print: nothing leaves the process.
    app.unit<desktop::LinkConfirmPrompt>().set_opener(
        [](const std::string&) { return base::ok_status<std::string>(); });
    app.unit<desktop::PrintWorkflow>().set_jobs(std::make_unique<desktop::print_ui::PrintJobs>(
        [] {
          return std::vector<print::Printer>{{"Fuzz printer", true}};
        },
        [](base::ByteVec, print::PrintJob) -> base::Result<std::string, std::string> {
          return std::string("spooled");
        }));
    channel = desktop::control::enable_control(app, shell);
    auto started = desktop::control::start_server(channel);
    check(started.ok());
    server = started.value();
    const auto opened = channel->submit("ui.open", Json{{"path", small_pdf(home.path())}});
    shell.pump_until_idle(app);
    check(opened->wait(std::chrono::milliseconds(0)).has_value());
  }
  desktop::fuzz::ScratchHome home;
  shell::TestShell shell;
  desktop::App app{desktop::register_units};
  std::shared_ptr<desktop::control::Channel> channel;
  desktop::control::ServerStart server;
};

// The line unless it names a method the target leaves out.
bool allowed(std::string_view line) {
  static const std::set<std::string, std::less<>> kept = {"auth",     "ui.state", "ui.inspect",    "ui.click",
                                                          "ui.focus", "ui.drag",  "ui.move",       "ui.type",
                                                          "ui.key",   "ui.dock",  "ui.screenshot", "ui.commands"};
  const Json value = Json::parse(line, nullptr, false);
  if (!value.is_object()) return true;
  const auto method = value.find("method");
  if (method == value.end() || !method->is_string()) return true;
  const std::string& name = method->get_ref<const std::string&>();
  if (!kept.contains(name)) return false;
  // Typed text could name a file outside the home folder in a path window.
  if (name != "ui.type" && name != "ui.key") return true;
  const std::string params = value.value("params", Json()).dump();
  return params.find_first_of("/\\~") == std::string::npos;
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

void check_replies(std::string_view replies) {
  while (!replies.empty()) {
    const std::size_t end = replies.find('\n');
    if (end == std::string_view::npos) return;  // cut short by a closed connection
    check(Json::parse(replies.substr(0, end), nullptr, false).is_object());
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
  while (!input.empty()) {
    const std::size_t end = std::min(input.find('\n'), input.size());
    const std::string_view line = input.substr(0, end);
    if (allowed(line)) out.append(line).push_back('\n');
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
    if (window.shell.pump_until_idle(window.app) == 0) window.shell.advance(0.25);
  }
  ::close(fd);
  // A job a click started may run on; waiting is bounded so such a job
  // does not stop the fuzzing.
  for (int waited = 0; waited < 5000 && passing_thread_running(); ++waited) ::usleep(1000);
  check_replies(replies);
  return 0;
}

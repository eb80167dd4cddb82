// The ui command's checks that come before any connection: the control
// file, its privacy, its members and the key=value parameters.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <thread>

#include "cli_test_support.hpp"

namespace vl::cli {
namespace {

using test::run_cli;
using test::write_in;

// Ends the messages for a shared file, a link and a folder; the rows about size, members, method
// and parameters expect no hint.
constexpr const char* kHint =
    "Start the app with a control file in a folder only you can write, such as `vellarin --control "
    "~/.vellarin-control.json`";

// The mode is set explicitly after writing, so the file is private to its owner whatever the umask
// gave it.
std::string private_file(const testkit::ScratchDir& folder, std::string_view name, std::string_view text) {
  const std::string path = write_in(folder, name, text);
  ::chmod(path.c_str(), 0600);
  return path;
}

TEST(UiCommand, ControlFileProblemsAreReportedBeforeConnecting) {
  testkit::ScratchDir folder;
  const std::string good = private_file(folder, "good.json", "{\"port\":1,\"token\":\"t\"}");
  // The contents equal good.json's, so the 0644 mode alone accounts for the different outcome.
  const std::string shared = write_in(folder, "shared.json", "{\"port\":1,\"token\":\"t\"}");
  ::chmod(shared.c_str(), 0644);
  const std::string link = (folder / "link.json").string();
  // The link leads to the private 0600 file, so the refusal can only come from its being a link,
  // not from its target's mode.
  std::filesystem::create_symlink(good, link);
  struct Row {
    std::vector<std::string> args;
    std::string message;
  };
  // The private_file calls run while this array is built, so every file exists before the first
  // command starts. Two rows sit just past a limit: 70000 spaces exceed 64 KiB (65536 bytes), and
  // port 70000 exceeds 65535. The last two rows use the good file, so they get as far as the
  // method and the parameters.
  const Row rows[] = {
      {{"ui", "state"}, "ui: missing --control FILE (start the app with `vellarin --control FILE`)"},
      {{"ui", "--control", shared, "state"}, shared + ": not private to you. " + kHint},
      {{"ui", "--control", link, "state"},
       link + ": is a symbolic link, which could point at another user's file. " + kHint},
      {{"ui", "--control", folder.path().string(), "state"}, folder.path().string() + ": not a regular file. " + kHint},
      {{"ui", "--control", private_file(folder, "big.json", std::string(70000, ' ')), "state"},
       (folder / "big.json").string() + ": too large for a control file (over 64 KiB)"},
      {{"ui", "--control", private_file(folder, "noport.json", "{\"token\":\"t\"}"), "state"},
       (folder / "noport.json").string() + ": no port"},
      {{"ui", "--control", private_file(folder, "bigport.json", "{\"port\":70000,\"token\":\"t\"}"), "state"},
       (folder / "bigport.json").string() + ": 70000 is not a port number"},
      {{"ui", "--control", private_file(folder, "notoken.json", "{\"port\":1}"), "state"},
       (folder / "notoken.json").string() + ": no token"},
      {{"ui", "--control", good},
       "ui: missing method (state, inspect, click, drag, type, key, command, commands, set, "
       "open, screenshot)"},
      {{"ui", "--control", good, "click", "label"}, "ui: expected key=value, got \"label\""},
  };
  for (const Row& row : rows) {
    const testkit::ProcessResult result = run_cli(row.args);
    EXPECT_TRUE(result.exited_with(1)) << result.describe();
    // The whole of standard error is compared, so a second line or a missing newline fails too.
    EXPECT_EQ(result.err, "vellarin-cli: " + row.message + "\n");
  }
}

TEST(UiCommand, NothingListeningNamesThePort) {
  testkit::ScratchDir folder;
  // Port 1 on the loopback: nothing of ours listens there.
  const std::string control = private_file(folder, "c.json", "{\"pid\":1,\"port\":1,\"token\":\"t\"}");
  const testkit::ProcessResult result = run_cli({"ui", "--control", control, "state"});
  EXPECT_TRUE(result.exited_with(1));
  // rfind with position 0 can only match at the start, which makes this a prefix test; the reason
  // after the colon is left open.
  EXPECT_EQ(result.err.rfind("vellarin-cli: can't reach the app on port 1: ", 0), 0u) << result.err;
}

// One connection on a loopback port: records each request line and
// answers it as the script says (none: close the connection).
class FakeApp {
 public:
  using Script = std::function<std::optional<std::string>(std::size_t index, const std::string& line)>;

  // Binding and listening finish before the constructor returns, so the port is known and a client
  // that connects before the thread reaches accept waits in the backlog. The thread keeps this
  // pointer, so the object must stay where it is until the thread is joined.
  explicit FakeApp(Script script) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, so the system picks a free one; getsockname then writes it into this
    // same structure.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::listen(listener_, 1);
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this, script = std::move(script)] {
      const int fd = ::accept(listener_, nullptr, nullptr);
      std::string buffer;
      char chunk[4096];
      // Buffered lines are served before more is received, so requests split over several reads or
      // arriving together both work: after "a\nb", "a" is answered and "b" waits for its newline.
      for (;;) {
        const std::size_t end = buffer.find('\n');
        if (end == std::string::npos) {
          const ssize_t got = ::recv(fd, chunk, sizeof(chunk), 0);
          if (got <= 0) break;
          buffer.append(chunk, static_cast<std::size_t>(got));
          continue;
        }
        lines_.push_back(buffer.substr(0, end));
        buffer.erase(0, end + 1);
        // The line is already recorded, so the index counts from zero, and a request the script
        // declines still appears in the list.
        const std::optional<std::string> reply = script(lines_.size() - 1, lines_.back());
        if (!reply) break;
        ::send(fd, reply->data(), reply->size(), MSG_NOSIGNAL);
      }
      ::close(fd);
    });
  }
  // Shutting the listener down wakes an accept that no client ever reached; without it the join
  // would wait forever.
  ~FakeApp() {
    ::shutdown(listener_, SHUT_RDWR);
    // After finish() the thread is already joined, and joining again would throw.
    if (thread_.joinable()) thread_.join();
    ::close(listener_);
  }
  // The request lines once the client has gone.
  std::vector<std::string> finish() {
    // Joining first means the thread can no longer add lines while they are copied. It also limits
    // finish() to one call.
    thread_.join();
    return lines_;
  }
  std::string control_file(const testkit::ScratchDir& folder) const {
    return private_file(folder, "c.json", "{\"pid\":1,\"port\":" + std::to_string(port_) + ",\"token\":\"t0k\"}");
  }

 private:
  std::vector<std::string> lines_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::thread thread_;
};

// The id matches the auth request's, and the newline ends the reply.
const std::string kAuthOk = "{\"id\":1,\"jsonrpc\":\"2.0\",\"result\":{\"ok\":true}}\n";

TEST(UiCommand, AuthenticatesThenSendsOneCompactRequestWithTypedParameters) {
  testkit::ScratchDir folder;
  FakeApp app([](std::size_t index, const std::string&) -> std::optional<std::string> {
    if (index == 0) return kAuthOk;
    if (index == 1) return std::string("{\"id\":2,\"jsonrpc\":\"2.0\",\"result\":{\"clicked\":[10,20.5]}}\n");
    return std::nullopt;
  });
  // x is given twice, and the request below carries only the later value, 10.
  const testkit::ProcessResult result = run_cli({"ui", "--control", app.control_file(folder), "click", "x=5", "y=20.5",
                                                 "label=Open", "flag=true", "empty=", "x=10"});
  EXPECT_TRUE(result.exited_with(0)) << result.describe() << result.err;
  // Only the result member is printed, indented, without the id and jsonrpc around it.
  EXPECT_EQ(result.out, "{\n  \"clicked\": [\n    10,\n    20.5\n  ]\n}\n");
  const std::vector<std::string> seen = app.finish();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], "{\"id\":1,\"jsonrpc\":\"2.0\",\"method\":\"auth\",\"params\":{\"token\":\"t0k\"}}");
  // Parameters come in alphabetical order, not as typed: numbers and true lose their quotes, while
  // the empty value stays a string.
  EXPECT_EQ(seen[1],
            "{\"id\":2,\"jsonrpc\":\"2.0\",\"method\":\"ui.click\",\"params\":{\"empty\":\"\",\"flag\":true,\"label\":"
            "\"Open\",\"x\":10,\"y\":20.5}}");
}

TEST(UiCommand, TheAppsRefusalOrSilenceEndsTheCommand) {
  struct Row {
    const char* what;
    FakeApp::Script script;
    std::string message;
  };
  const Row rows[] = {
      {"refused token",
       [](std::size_t, const std::string&) -> std::optional<std::string> {
         return std::string(
             "{\"error\":{\"code\":-32001,\"message\":\"authenticate first: auth {token}\"},\"id\":1,\"jsonrpc\":"
             "\"2.0\"}\n");
       },
       "authenticate first: auth {token}"},
      {"closed before answering",
       [](std::size_t index, const std::string&) -> std::optional<std::string> {
         if (index == 0) return kAuthOk;
         return std::nullopt;
       },
       "the app closed the connection"},
      {"error without a message",
       [](std::size_t index, const std::string&) -> std::optional<std::string> {
         if (index == 0) return kAuthOk;
         // With no message member to show, the command prints the bare word "error".
         return std::string("{\"error\":{\"code\":-32000},\"id\":2,\"jsonrpc\":\"2.0\"}\n");
       },
       "error"},
  };
  for (const Row& row : rows) {
    testkit::ScratchDir folder;
    // Each row needs its own app, since one serves a single connection; its destructor joins the
    // thread before the next row starts.
    FakeApp app(row.script);
    const testkit::ProcessResult result = run_cli({"ui", "--control", app.control_file(folder), "state"});
    EXPECT_TRUE(result.exited_with(1)) << row.what;
    EXPECT_EQ(result.err, "vellarin-cli: " + row.message + "\n") << row.what;
  }
}

}  // namespace
}  // namespace vl::cli

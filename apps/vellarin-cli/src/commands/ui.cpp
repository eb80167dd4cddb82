// ui: drives a running desktop program through its control channel: reads
// the control file (which must be private to the user), authenticates
// with its token, calls one method with key=value parameters and prints
// the result; a screenshot goes to the --out file.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <nlohmann/json.hpp>

#include "base/base64.hpp"
#include "commands/commands.hpp"
#include "files.hpp"
#include "output.hpp"

namespace vl::cli {
namespace {

using Json = nlohmann::json;

// Exactly 65536 bytes still passes; one byte more is refused by read_control_file.
constexpr std::size_t kMaxControlFileBytes = 65536;
// Longest reply read: a whole-window screenshot of a large display fits.
constexpr std::size_t kMaxReplyBytes = std::size_t{512} << 20;
// Bounds the wait of each single recv, not the whole reply: a large reply that keeps arriving may
// take longer in total.
constexpr int kReplyTimeLimitSeconds = 40;
constexpr std::string_view kHint =
    "Start the app with a control file in a folder only you can write, such as `vellarin --control "
    "~/.vellarin-control.json`";

// An argument can hold bytes that are not UTF-8, on which dump throws by default; the replace
// handler keeps the error message printable.
std::string quoted(const std::string& text) { return Json(text).dump(-1, ' ', false, Json::error_handler_t::replace); }

// Every failure text begins with the path, so cmd_ui passes it on unchanged.
base::Result<Json, std::string> read_control_file(const std::string& path) {
  const auto failure = [&path](const std::string& why) { return base::err(path + ": " + why); };
  struct stat info {};
  // lstat describes the link itself; stat would follow it and the test for a link below could
  // never be true.
  if (::lstat(path.c_str(), &info) != 0) return failure(std::strerror(errno));
  if (S_ISLNK(info.st_mode)) {
    return failure("is a symbolic link, which could point at another user's file. " + std::string(kHint));
  }
  // Tested before the open, because opening a FIFO for reading would wait for a writer.
  if (!S_ISREG(info.st_mode)) return failure("not a regular file. " + std::string(kHint));
  // Anyone who could write it could send us to their own server.
  if (info.st_uid != ::getuid() || (info.st_mode & 077) != 0)
    return failure("not private to you. " + std::string(kHint));
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return failure(std::strerror(errno));
  std::string text;
  char chunk[8192];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof(chunk));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      // Copied before close, which may change errno.
      const std::string error = std::strerror(errno);
      ::close(fd);
      return failure(error);
    }
    if (got == 0) break;
    text.append(chunk, static_cast<std::size_t>(got));
    // Stops an oversized file early: the text holds at most one chunk more than the limit. The
    // same test after the close turns this into the failure.
    if (text.size() > kMaxControlFileBytes) break;
  }
  ::close(fd);
  if (text.size() > kMaxControlFileBytes) return failure("too large for a control file (over 64 KiB)");
  try {
    return Json::parse(text);
  } catch (const std::exception& e) {
    return failure(e.what());
  }
}

// key=value: the value as JSON when it parses whole, else as a string.
Json typed_value(const std::string& text) {
  // With exceptions off, bad JSON comes back as a discarded value. So 3 becomes a number and true
  // a boolean, while hello, 3 apples and an empty value stay strings.
  Json value = Json::parse(text, nullptr, false);
  return value.is_discarded() ? Json(text) : value;
}

// Owns the socket from construction on, so each early return in cmd_ui closes it. Requests and
// replies are one JSON text per line.
class Connection {
 public:
  explicit Connection(int fd) : fd_(fd) {}
  ~Connection() { ::close(fd_); }

  // Sends one request and waits for its reply. The next line received is taken as the answer
  // without comparing ids, so calls go strictly one after another.
  base::Result<Json, std::string> call(int id, const std::string& method, const Json& params) {
    Json request = {{"id", id}, {"jsonrpc", "2.0"}, {"method", method}, {"params", params}};
    // Dumped without indentation and with line breaks inside strings escaped, so the only raw
    // newline is the one that ends the request.
    const std::string line = request.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
    std::string_view left = line;
    while (!left.empty()) {
      // Without MSG_NOSIGNAL, sending to an app that has closed the connection would raise SIGPIPE
      // and end the process before an error is reported. send may take only part of the line,
      // hence the loop.
      const ssize_t sent = ::send(fd_, left.data(), left.size(), MSG_NOSIGNAL);
      if (sent < 0 && errno == EINTR) continue;
      if (sent <= 0) return base::err(std::string(std::strerror(errno)));
      left.remove_prefix(static_cast<std::size_t>(sent));
    }
    std::string reply;
    for (;;) {
      // The buffer is searched before receiving, since an earlier recv may have brought bytes past
      // its own line; those stay for the next call.
      if (const std::size_t end = buffer_.find('\n'); end != std::string::npos) {
        reply = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        break;
      }
      if (buffer_.size() > kMaxReplyBytes) return base::err(std::string("the app's reply is too long"));
      char chunk[65536];
      const ssize_t got = ::recv(fd_, chunk, sizeof(chunk), 0);
      if (got < 0 && errno == EINTR) continue;
      // An expired time limit also ends here, as recv then fails with EAGAIN.
      if (got < 0) return base::err(std::string(std::strerror(errno)));
      // An unfinished line left in the buffer does not count as a reply.
      if (got == 0) return base::err(std::string("the app closed the connection"));
      buffer_.append(chunk, static_cast<std::size_t>(got));
    }
    Json response;
    try {
      response = Json::parse(reply);
    } catch (const std::exception& e) {
      return base::err(std::string(e.what()));
    }
    // The presence of the key decides; an error without a text message is reported as plain
    // "error".
    if (response.is_object() && response.contains("error")) {
      const Json& error = response["error"];
      if (error.is_object() && error.contains("message") && error["message"].is_string()) {
        return base::err(error["message"].get<std::string>());
      }
      return base::err(std::string("error"));
    }
    // A reply without a result is a success with the value null.
    return response.is_object() && response.contains("result") ? response["result"] : Json(nullptr);
  }

 private:
  int fd_;
  std::string buffer_;
};

}  // namespace

Status cmd_ui(Args args) {
  constexpr OptionSpec kOptions[] = {{"--control"}, {"--out"}};
  VL_CHECK(check_options("ui", args, kOptions));
  const std::optional<std::string> control = option_value(args, "--control");
  if (!control) return fail("ui: missing --control FILE (start the app with `vellarin --control FILE`)");
  auto file = read_control_file(*control);
  if (!file.ok()) return fail(file.error());
  const Json& details = file.value();
  // Negative numbers, fractions and a quoted "8080" are all refused here.
  if (!details.is_object() || !details.contains("port") || !details["port"].is_number_unsigned()) {
    return fail(*control + ": no port");
  }
  const std::uint64_t port = details["port"].get<std::uint64_t>();
  // Checked before the cast to 16 bits below, which would turn 65537 into port 1.
  if (port > 65535) return fail(*control + ": " + std::to_string(port) + " is not a port number");
  if (!details.contains("token") || !details["token"].is_string()) return fail(*control + ": no token");
  const std::string token = details["token"].get<std::string>();

  const std::vector<std::string> words = positionals(args);
  if (words.empty()) {
    return fail(
        "ui: missing method (state, inspect, click, drag, type, key, command, commands, set, open, screenshot)");
  }
  // Both click and ui.click name the method ui.click.
  const std::string method = words[0].starts_with("ui.") ? words[0] : "ui." + words[0];
  Json params = Json::object();
  for (std::size_t i = 1; i < words.size(); ++i) {
    // Only the first equals sign splits: a=b=c gives key a and value b=c. A repeated key keeps its
    // last value.
    const std::size_t equals = words[i].find('=');
    if (equals == std::string::npos) return fail("ui: expected key=value, got " + quoted(words[i]));
    params[words[i].substr(0, equals)] = typed_value(words[i].substr(equals + 1));
  }

  // The control file and all arguments are checked by now, so a mistake in them never opens a
  // connection.
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return fail(std::strerror(errno));
  Connection connection(fd);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    return fail("can't reach the app on port " + std::to_string(port) + ": " + std::strerror(errno) +
                " (is it still running?)");
  }
  timeval limit{kReplyTimeLimitSeconds, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
  // Must precede the method on the same connection; if the token is refused, the method is never
  // sent.
  if (auto authenticated = connection.call(1, "auth", Json{{"token", token}}); !authenticated.ok()) {
    return fail(authenticated.error());
  }
  auto result = connection.call(2, method, params);
  if (!result.ok()) return fail(result.error());
  Json value = std::move(result).value();
  // Without --out the base64 text is printed as part of the result; a result with no picture is
  // printed as it is.
  if (const std::optional<std::string> out = option_value(args, "--out");
      out && value.is_object() && value.contains("png_base64") && value["png_base64"].is_string()) {
    const std::optional<base::ByteVec> png = base::base64_decode(value["png_base64"].get<std::string>());
    if (!png) return fail("the screenshot is not valid base64");
    if (auto written = write_output(*out, *png); !written.ok()) return fail(written.error());
    // Replaced only after the write succeeded, so the printed result names the file instead of
    // repeating the whole picture.
    value["png_base64"] = "written to " + *out;
  }
  return print_json(value);
}

}  // namespace vl::cli

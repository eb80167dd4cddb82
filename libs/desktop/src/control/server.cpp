/*
 * Serves the control protocol on a loopback port, one JSON request per line in and one reply line
 * out. start_server binds, draws the token and leaves a detached thread accepting; each accepted
 * connection gets its own detached thread. That thread demands a valid auth request first, then
 * submits one request at a time to the channel and blocks until its slot is answered or the time
 * is up. The threads share the channel and a count of open connections.
 */
#include "desktop/control/server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

#include "base/log.hpp"
#include "base/thread_name.hpp"
#include "base/utf8.hpp"
#include "start/socket_io.hpp"

namespace vl::desktop::control {
namespace {

using detail::send_all;

constexpr const char* kLogTarget = "vellarin::control";

using Clock = std::chrono::steady_clock;

// Reads lines from a socket, never holding more than the line cap.
class LineReader {
 public:
  enum class Status { Line, End, TooLong, TimedOut };

  explicit LineReader(int fd) : fd_(fd) {}

  // The next line without its line feed. deadline: when waiting for it
  // must stop (none: wait as long as it takes).
  Status read_line(std::string& line, std::size_t cap, std::optional<Clock::time_point> deadline) {
    // The buffer is searched before the socket is read, as one receive can bring several lines:
    // "a\nb" returns "a" and keeps "b" for the next call.
    for (;;) {
      if (const std::size_t end = buffer_.find('\n'); end != std::string::npos) {
        // The cap does not count the line feed, so a line of exactly cap bytes is accepted.
        if (end > cap) return Status::TooLong;
        line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return Status::Line;
      }
      if (buffer_.size() > cap) return Status::TooLong;
      int wait = -1;
      if (deadline) {
        // Worked out anew on each turn against a fixed point in time, so a client sending one byte
        // at a time gains nothing. Less than a millisecond left rounds down to 0 and counts as
        // timed out.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now()).count();
        if (left <= 0) return Status::TimedOut;
        wait = static_cast<int>(left);
      }
      pollfd ready{fd_, POLLIN, 0};
      const int polled = ::poll(&ready, 1, wait);
      if (polled < 0 && errno == EINTR) continue;
      if (polled < 0) return Status::End;
      if (polled == 0) return Status::TimedOut;
      // Never more than the cap allows past what is held already.
      char chunk[64 * 1024];
      // With a cap of 100 and 40 bytes held, at most 61 are read. The 101st byte is either the
      // line feed of a full line or the proof that the line is too long.
      const std::size_t room = std::min(sizeof(chunk), cap + 1 - std::min(buffer_.size(), cap));
      const ssize_t got = ::recv(fd_, chunk, room, 0);
      if (got < 0 && errno == EINTR) continue;
      // Zero means the peer has closed; an unfinished line in the buffer is dropped.
      if (got <= 0) return Status::End;
      buffer_.append(chunk, static_cast<std::size_t>(got));
    }
  }

 private:
  int fd_;
  std::string buffer_;
};

// The result is a view into the caller's text and must not outlive it. Trimming also takes off the
// carriage return of a client that ends lines with CR LF.
std::string_view trim(std::string_view s) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

std::string parse_error_text(const std::exception& e) {
  std::string text = e.what();
  // "[json.exception.parse_error.101] parse error at line 1, column 2: ..."
  if (const std::size_t at = text.find("] "); at != std::string::npos) text.erase(0, at + 2);
  if (text.starts_with("parse error at ")) text.erase(0, 15);
  return "parse error: " + text;
}

bool authenticates(const RequestLine& request, const std::string& token) {
  if (request.method != "auth" || !request.params.is_object()) return false;
  const auto given = request.params.find("token");
  return given != request.params.end() && given->is_string() && tokens_equal(given->get<std::string>(), token);
}

void serve_connection(int fd, const std::shared_ptr<Channel>& channel, const std::string& token,
                      const ServerLimits& limits) {
  LineReader reader(fd);
  bool authenticated = false;
  // Set once for the connection, so blank lines and lines that fail to parse do not win more time
  // to authenticate.
  const Clock::time_point auth_deadline = Clock::now() + limits.auth_time;
  std::string line;
  for (;;) {
    // Authentication switches both limits: the other line cap applies, and waiting for the next
    // line no longer has a deadline.
    const std::size_t cap = authenticated ? limits.max_line_after_auth : limits.max_line_before_auth;
    const auto status =
        reader.read_line(line, cap, authenticated ? std::nullopt : std::optional<Clock::time_point>(auth_deadline));
    if (status == LineReader::Status::TooLong) {
      // The id is null because the line was never parsed. The connection ends, since the rest of
      // the long line may still be on its way and would be read as a new request.
      send_all(fd, error_reply(nullptr, kParseError, "request line too long"));
      return;
    }
    if (status != LineReader::Status::Line) return;
    if (!base::utf8::is_valid(line)) return;
    const std::string_view text = trim(line);
    if (text.empty()) continue;
    Json value;
    try {
      value = Json::parse(text);
    } catch (const std::exception& e) {
      // A malformed line costs only an error reply and the connection goes on.
      if (!send_all(fd, error_reply(nullptr, kParseError, parse_error_text(e)))) return;
      continue;
    }
    RequestLine request = read_request(value);
    if (!authenticated) {
      // There is one attempt: any first request other than a valid auth ends the connection.
      if (!authenticates(request, token)) {
        send_all(fd, error_reply(request.id, kNotAuthenticated, "authenticate first: auth {token}"));
        return;
      }
      authenticated = true;
      if (!send_all(fd, result_reply(request.id, Json{{"ok", true}}))) return;
      continue;
    }
    // The hold spans submitting, waiting and sending. Release undoes it on every way out of this
    // turn, also when sending fails.
    channel->hold();
    struct Release {
      Channel& channel;
      ~Release() { channel.release(); }
    } release{*channel};
    // Method and params are moved out here, but the id stays in request for the reply.
    const std::shared_ptr<ReplySlot> slot = channel->submit(std::move(request.method), std::move(request.params));
    const std::optional<Answer> answer = slot->wait(limits.answer_time);
    std::string reply;
    if (!answer) {
      reply = error_reply(request.id, kNoAnswer, "the app did not answer within 30 s");
    } else if (answer->ok()) {
      reply = result_reply(request.id, answer->value());
    } else {
      reply = error_reply(request.id, kMethodError, answer->error());
    }
    if (!send_all(fd, reply)) return;
  }
}

void accept_connections(int listener, std::shared_ptr<Channel> channel, std::string token, ServerLimits limits) {
  base::set_thread_name("vellarin-control");
  auto open_connections = std::make_shared<std::atomic<std::size_t>>(0);
  for (;;) {
    const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      // A lasting failure, such as having no descriptors left, would otherwise make this loop
      // spin.
      if (errno != EINTR) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    // fetch_add returns the count before adding: with a maximum of 4 and 4 open it returns 4, and
    // the place is given back.
    if (open_connections->fetch_add(1) >= limits.max_connections) {
      open_connections->fetch_sub(1);
      ::close(fd);
      continue;
    }
    try {
      // Everything is captured by value because the detached thread outlives this turn of the
      // loop.
      std::thread([fd, channel, token, limits, open_connections] {
        base::set_thread_name("vellarin-control-conn");
        serve_connection(fd, channel, token, limits);
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
        open_connections->fetch_sub(1);
      }).detach();
    } catch (const std::system_error& e) {
      VL_LOG(Warn, kLogTarget, "no thread for a control connection: " << e.what());
      // The thread never ran, so its own cleanup will not happen and the count and descriptor are
      // put right here.
      open_connections->fetch_sub(1);
      ::close(fd);
    }
  }
}

std::string system_error(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

}  // namespace

base::Result<ServerStart, std::string> start_server(std::shared_ptr<Channel> channel, ServerLimits limits) {
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener < 0) return base::err(system_error("socket"));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose a free port; getsockname below reads back which one it was.
  address.sin_port = 0;
  socklen_t length = sizeof(address);
  if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(listener, 16) != 0 ||
      ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    // Built before the close, which could change errno.
    const std::string error = system_error("127.0.0.1");
    ::close(listener);
    return base::err(error);
  }
  std::optional<std::string> token = new_token();
  if (!token) {
    ::close(listener);
    return base::err(std::string("the system's random source failed"));
  }
  // Copies the token before it is moved into the thread below.
  ServerStart start{*token, ntohs(address.sin_port)};
  try {
    std::thread(accept_connections, listener, std::move(channel), std::move(*token), limits).detach();
  } catch (const std::system_error& e) {
    ::close(listener);
    return base::err(std::string(e.what()));
  }
  return start;
}

}  // namespace vl::desktop::control

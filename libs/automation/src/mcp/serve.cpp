// The MCP server's read-and-answer loop over standard input and output.
// Lines are read into a bounded buffer: a line past the limit is consumed
// to its end and answered as a parse error without being kept. A request's
// notifications are written as they come, before its answer.
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "automation/limits.hpp"
#include "automation/mcp/server.hpp"
#include "mcp/methods.hpp"

namespace vl::automation::mcp {
namespace {

class LineReader {
 public:
  explicit LineReader(int fd) : fd_(fd) {}

  // The next line without its LF (and a CR before it); none at the end of
  // input. too_long tells a line cut at the limit.
  struct Line {
    std::string text;
    bool too_long = false;
  };
  base::Result<std::optional<Line>, std::string> next() {
    Line line;
    bool any = false;
    for (;;) {
      if (at_ == end_) {
        const ssize_t n = ::read(fd_, buffer_, sizeof buffer_);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return base::err(std::string(std::strerror(errno)));
        if (n == 0) break;
        at_ = 0;
        end_ = static_cast<std::size_t>(n);
      }
      any = true;
      const char* start = buffer_ + at_;
      const auto* feed = static_cast<const char*>(std::memchr(start, '\n', end_ - at_));
      const std::size_t take = feed != nullptr ? static_cast<std::size_t>(feed - start) : end_ - at_;
      if (!line.too_long) {
        if (line.text.size() + take > kMaxMcpLineBytes) {
          line.too_long = true;
          line.text.clear();
          line.text.shrink_to_fit();
        } else {
          line.text.append(start, take);
        }
      }
      at_ += take;
      if (feed != nullptr) {
        ++at_;
        break;
      }
    }
    if (!any) return std::optional<Line>();
    if (!line.text.empty() && line.text.back() == '\r') line.text.pop_back();
    return std::optional(std::move(line));
  }

 private:
  int fd_;
  char buffer_[1 << 16];
  std::size_t at_ = 0;
  std::size_t end_ = 0;
};

bool blank(std::string_view line) { return line.find_first_not_of(" \t\r\n") == std::string_view::npos; }

// Writes whole lines to the output, flushed one by one; after the first
// failure it writes nothing more and keeps the system's text.
class LineWriter {
 public:
  explicit LineWriter(std::FILE* out) : out_(out) {}

  void write(std::string line) {
    if (failure_) return;
    line.push_back('\n');
    errno = 0;
    if (std::fwrite(line.data(), 1, line.size(), out_) != line.size() || std::fflush(out_) != 0) {
      failure_ = std::strerror(errno != 0 ? errno : EIO);
    }
  }

  const std::optional<std::string>& failure() const { return failure_; }

 private:
  std::FILE* out_;
  std::optional<std::string> failure_;
};

// The server's notifications go to the writer while serve runs.
class NotifyScope {
 public:
  NotifyScope(Server& server, LineWriter& writer) : server_(server) {
    server_.notify = [&writer](const std::string& line) { writer.write(line); };
  }
  ~NotifyScope() { server_.notify = nullptr; }
  NotifyScope(const NotifyScope&) = delete;
  NotifyScope& operator=(const NotifyScope&) = delete;

 private:
  Server& server_;
};

}  // namespace

base::Status<std::string> serve(Server& server, int in, std::FILE* out) {
  auto reader = std::make_unique<LineReader>(in);
  LineWriter writer(out);
  const NotifyScope notifying(server, writer);
  for (;;) {
    VL_TRY(auto line, reader->next());
    if (!line) return base::Unit{};
    std::optional<std::string> answer;
    if (line->too_long) {
      answer = parse_error_line("the line is longer than " + std::to_string(kMaxMcpLineBytes) + " bytes");
    } else if (!blank(line->text)) {
      answer = handle_line(server, line->text);
    }
    if (answer) writer.write(std::move(*answer));
    if (writer.failure()) return base::err(*writer.failure());
  }
}

}  // namespace vl::automation::mcp

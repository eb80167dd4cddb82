// The MCP server's read-and-answer loop over standard input and output.
// Lines are read into a bounded buffer: a line past the limit is consumed
// to its end and answered as a parse error without being kept. A request's
// notifications are written as they come, before its answer. Input is read
// on a thread of its own, so that a cancel that comes while a tool runs
// stops it at once rather than waiting in line behind it.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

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
  // A stop asked while it waits for input ends the input.
  base::Result<std::optional<Line>, std::string> next(const std::stop_token& stop) {
    Line line;
    bool any = false;
    for (;;) {
      if (at_ == end_) {
        if (!readable(stop)) break;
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
  // Waits for input (or its end) in short slices, looking at the stop
  // between them; false once stopped.
  bool readable(const std::stop_token& stop) const {
    pollfd wait{fd_, POLLIN, 0};
    while (!stop.stop_requested()) {
      const int ready = ::poll(&wait, 1, kStopCheckMs);
      if (ready != 0 && !(ready < 0 && errno == EINTR)) return true;
    }
    return false;
  }
  static constexpr int kStopCheckMs = 100;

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
    const std::lock_guard lock(mutex_);
    if (failure_) return;
    line.push_back('\n');
    errno = 0;
    if (std::fwrite(line.data(), 1, line.size(), out_) != line.size() || std::fflush(out_) != 0) {
      failure_ = std::strerror(errno != 0 ? errno : EIO);
    }
  }

  std::optional<std::string> failure() const {
    const std::lock_guard lock(mutex_);
    return failure_;
  }

 private:
  mutable std::mutex mutex_;
  std::FILE* out_;
  std::optional<std::string> failure_;
};

// The lines read ahead of the loop that answers them, cancels taken out;
// then the end of input or the read error.
class LineQueue {
 public:
  struct Item {
    std::optional<LineReader::Line> line;  // none: the input is over
    std::optional<std::string> error;
  };

  void push(Item item) {
    {
      const std::lock_guard lock(mutex_);
      items_.push_back(std::move(item));
    }
    ready_.notify_one();
  }
  Item pop() {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [&] { return !items_.empty(); });
    Item item = std::move(items_.front());
    items_.pop_front();
    return item;
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Item> items_;
};

void read_lines(Server& server, int in, LineQueue& queue, LineWriter& writer, const std::stop_token& stop) {
  auto reader = std::make_unique<LineReader>(in);
  for (;;) {
    auto line = reader->next(stop);
    if (!line.ok()) return queue.push({std::nullopt, std::move(line).error()});
    if (!*line) return queue.push({});
    if (!line.value()->too_long) {
      const std::string& text = line.value()->text;
      if (take_cancel(server, text)) continue;
      // Answered here, so that they do not wait behind a running tool.
      if (auto answer = answer_aside(server, text)) {
        writer.write(std::move(*answer));
        continue;
      }
    }
    queue.push({std::move(*line), std::nullopt});
  }
}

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
  LineWriter writer(out);
  const NotifyScope notifying(server, writer);
  LineQueue queue;
  // Declared last: stopped and joined before the queue and writer go.
  const std::jthread reading([&](const std::stop_token& stop) { read_lines(server, in, queue, writer, stop); });
  for (;;) {
    LineQueue::Item item = queue.pop();
    if (item.error) return base::err(std::move(*item.error));
    std::optional<LineReader::Line>& line = item.line;
    if (!line) return base::Unit{};
    std::optional<std::string> answer;
    if (line->too_long) {
      answer = parse_error_line("the line is longer than " + std::to_string(kMaxMcpLineBytes) + " bytes");
    } else if (!blank(line->text)) {
      answer = handle_line(server, line->text);
    }
    if (answer) writer.write(std::move(*answer));
    if (auto failure = writer.failure()) return base::err(std::move(*failure));
  }
}

}  // namespace vl::automation::mcp

/*
 * Formats log records into lines and carries them to standard error, a file, or both. init_logging
 * installs a sink that queues lines in memory until attach_log_file has rotated the old logs and
 * handed over an open file, which then receives the queue first. One mutex guards the sink's file,
 * queue and counters, so records may come from several threads. A file that fails or reaches its
 * size limit turns file logging off until another is attached.
 */
#include "desktop/start/logging.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/thread_name.hpp"

namespace vl::desktop {
namespace {

std::string_view level_text(base::log::Level level) {
  switch (level) {
    case base::log::Level::Error: return "ERROR";
    case base::log::Level::Warn: return "WARN";
    case base::log::Level::Info: return "INFO";
    case base::log::Level::Debug: return "DEBUG";
    case base::log::Level::Trace: return "TRACE";
    // Off is a filter setting rather than a record's level, and falls through to the text below.
    case base::log::Level::Off: break;
  }
  return "OFF";
}

// Days since 1970-01-01 to (year, month, day), proleptic Gregorian.
void civil_from_days(std::int64_t z, std::int64_t& year, unsigned& month, unsigned& day) {
  // Counts from 0000-03-01 instead, so that a leap day is the last day of its year and needs no
  // case of its own.
  z += 719468;
  // The calendar repeats every 400 years, or 146097 days. The adjustment for negative z makes the
  // division round down.
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March as 0, and January and February belong to the next calendar year. For
  // 1970-01-01, doe is 135080, yoe 369, doy 306 and mp 10, which gives day 1, month 1 and year 369
  // + 1600 + 1.
  const unsigned mp = (5 * doy + 2) / 153;
  day = doy - (153 * mp + 2) / 5 + 1;
  month = mp < 10 ? mp + 3 : mp - 9;
  year = static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2 ? 1 : 0);
}

}  // namespace

std::string format_timestamp(std::chrono::system_clock::time_point time) {
  using namespace std::chrono;
  const auto since = time.time_since_epoch();
  // Times before 1970 are shown as its first instant, which keeps the remainders below from going
  // negative.
  const std::int64_t millis = since.count() < 0 ? 0 : duration_cast<milliseconds>(since).count();
  const std::int64_t seconds = millis / 1000;
  std::int64_t year = 0;
  unsigned month = 0;
  unsigned day = 0;
  // 90061007 ms is day 1 with 3661 seconds left over, written 1970-01-02T01:01:01.007Z.
  civil_from_days(seconds / 86400, year, month, day);
  const std::int64_t of_day = seconds % 86400;
  char text[40];
  std::snprintf(text, sizeof(text), "%04lld-%02u-%02uT%02lld:%02lld:%02lld.%03lldZ", static_cast<long long>(year),
                month, day, static_cast<long long>(of_day / 3600), static_cast<long long>(of_day / 60 % 60),
                static_cast<long long>(of_day % 60), static_cast<long long>(millis % 1000));
  return text;
}

std::string format_log_line(std::chrono::system_clock::time_point time, base::log::Level level, std::string_view thread,
                            std::string_view target, std::string_view message) {
  // One newline at most is taken off, as the line gets its own at the end.
  if (message.ends_with('\n')) message.remove_suffix(1);
  std::string level_field(level_text(level));
  // Shorter names are padded to five characters, "INFO " beside "ERROR", so the fields after them
  // line up.
  level_field.resize(std::max<std::size_t>(level_field.size(), 5), ' ');
  std::string line = format_timestamp(time);
  line += ' ';
  line += level_field;
  line += " [";
  line += thread.empty() ? std::string_view("?") : thread;
  line += "] ";
  line += target;
  line += ": ";
  line += message;
  line += '\n';
  return line;
}

LogSink::~LogSink() {
  if (file_) std::fclose(file_);
}

// Called with the mutex held and file_ open unless disabled_ is set.
void LogSink::write_to_file(const std::string& line) {
  if (disabled_) return;
  // A sum that wraps round is taken as the largest value, so it still counts as past the limit.
  const std::uint64_t total = written_ + line.size() < written_ ? UINT64_MAX : written_ + line.size();
  std::string text = line;
  if (total > kMaxLogFileBytes) {
    disabled_ = true;
    text = "log file reached " + std::to_string(kMaxLogFileBytes) + " bytes; later records go to standard error only\n";
  } else {
    written_ = total;
  }
  // Flushed line by line, so that the last records before a crash reach the system. A failed write
  // closes the file for good, and the null pointer keeps the destructor from closing it again.
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fflush(file_) != 0) {
    std::fclose(file_);
    file_ = nullptr;
    disabled_ = true;
  }
}

void LogSink::write(const std::string& line) {
  std::lock_guard lock(mutex_);
  // A file that stopped taking lines leaves them to standard error.
  if (echo_ || disabled_) std::fwrite(line.data(), 1, line.size(), stderr);
  if (file_) {
    write_to_file(line);
    return;
  }
  if (disabled_) return;
  // Once the queue is full the oldest lines stay and new ones are only counted; attach reports
  // that count.
  if (pending_.size() < kMaxPendingLogLines) {
    pending_.push_back(line);
  } else if (dropped_ < UINT64_MAX) {
    ++dropped_;
  }
}

void LogSink::attach(std::FILE* file) {
  std::lock_guard lock(mutex_);
  if (file_) std::fclose(file_);
  file_ = file;
  disabled_ = false;
  written_ = 0;
  // The queue is written under the same lock, so its lines come before records other threads are
  // waiting to add.
  std::deque<std::string> waiting = std::exchange(pending_, {});
  for (const std::string& line : waiting) {
    // Checked for each line, as a failing write sets file_ to null midway.
    if (file_) write_to_file(line);
  }
  if (dropped_ > 0 && file_) {
    write_to_file(std::to_string(dropped_) + " earlier log lines were dropped before the log file was opened\n");
    dropped_ = 0;
  }
}

void LogSink::echo_to_stderr() {
  std::lock_guard lock(mutex_);
  // A second call would print the queued lines twice.
  if (echo_) return;
  echo_ = true;
  // Still kept for a file that may come.
  for (const std::string& line : pending_) std::fwrite(line.data(), 1, line.size(), stderr);
}

LogSink* init_logging() {
  static std::mutex mutex;
  static LogSink* installed = nullptr;
  std::lock_guard lock(mutex);
  // Only the first call gets the sink; later ones get null and change nothing.
  if (installed) return nullptr;
  installed = new LogSink;  // lives for the rest of the process
  const std::string_view text = base::log::requested_filter();
  base::log::set_filter(base::log::Filter::parse(text.empty() ? base::log::kDefaultFilter : text));
  LogSink* sink = installed;
  // A terminal sees the log only when it asks for it.
  if (!text.empty()) sink->echo_to_stderr();
  // Installed last, once the filter and echo are set. The callback holds a bare pointer, valid
  // because the sink is never deleted.
  base::log::set_sink([sink](base::log::Level level, std::string_view target, std::string_view message) {
    const std::string line =
        format_log_line(std::chrono::system_clock::now(), level, base::thread_name(), target, message);
    sink->write(line);
  });
  return sink;
}

base::Result<std::filesystem::path, std::string> attach_log_file(LogSink& sink, const std::filesystem::path& folder) {
  const auto failure = [&folder](const std::string& error) { return base::err(folder.string() + ": " + error); };
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return failure(error.message());
  const std::filesystem::path log = folder / "vellarin.log";
  // Oldest first: the other way round, the current log would overwrite vellarin.1.log before that
  // had moved to vellarin.2.log.
  const std::pair<std::filesystem::path, std::filesystem::path> rotations[] = {
      {folder / "vellarin.1.log", folder / "vellarin.2.log"},
      {log, folder / "vellarin.1.log"},
  };
  for (const auto& [from, to] : rotations) {
    // A missing file is normal on the first runs and is passed over.
    if (std::rename(from.c_str(), to.c_str()) != 0 && errno != ENOENT) return failure(std::strerror(errno));
    // The log names the files opened: only its owner reads it, the older
    // logs an earlier version wrote for everyone too.
    ::chmod(to.c_str(), S_IRUSR | S_IWUSR);
  }
  const int descriptor = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (descriptor < 0) return failure(std::strerror(errno));
  const auto closing = [&failure, descriptor] {
    // Read before close, which may change errno.
    const int reason = errno;
    ::close(descriptor);
    return failure(std::strerror(reason));
  };
  // A file left by an earlier run keeps its mode through O_CREAT.
  if (::fchmod(descriptor, S_IRUSR | S_IWUSR) != 0) return closing();
  std::FILE* file = ::fdopen(descriptor, "w");
  if (!file) return closing();
  // The sink owns the file from here and closes it.
  sink.attach(file);
  return log;
}

}  // namespace vl::desktop

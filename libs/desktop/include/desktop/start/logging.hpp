// The desktop program's logger behind the logging facade: each record that
// passes the filter becomes one line kept in vellarin.log, and echoed to
// standard error when VELLARIN_LOG asks or no log file takes it. Lines logged before the file opens wait in memory (512
// at most, then only counted); the file takes 16 MiB at most; each start rotates the two previous logs.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "base/log.hpp"
#include "base/result.hpp"

namespace vl::desktop {

inline constexpr std::size_t kMaxPendingLogLines = 512;
inline constexpr std::uint64_t kMaxLogFileBytes = 16 * 1024 * 1024;

// "2026-03-04T05:06:07.089Z": UTC, milliseconds truncated; times before
// 1970 count as 1970.
std::string format_timestamp(std::chrono::system_clock::time_point time);
// "{timestamp} {LEVEL:<5} [{thread}] {target}: {message}\n", one trailing
// line feed of the message dropped, "?" for a thread without a name.
std::string format_log_line(std::chrono::system_clock::time_point time, base::log::Level level, std::string_view thread,
                            std::string_view target, std::string_view message);

// Where the lines go. Thread-safety: every member locks.
class LogSink {
 public:
  ~LogSink();
  void write(const std::string& line);
  // Takes the file and writes what waited for it.
  void attach(std::FILE* file);
  // Every line from now on also goes to standard error, and so do those
  // waiting for a file (which still get it when it comes).
  void echo_to_stderr();

 private:
  void write_to_file(const std::string& line);

  std::mutex mutex_;
  std::FILE* file_ = nullptr;
  std::deque<std::string> pending_;
  std::uint64_t dropped_ = 0;
  std::uint64_t written_ = 0;
  bool disabled_ = false;
  bool echo_ = false;
};

// Installs the logger (filter from VELLARIN_LOG, else "warn,vellarin*=info";
// echoed to standard error only when VELLARIN_LOG is given) and returns its
// sink; none when one was installed already.
LogSink* init_logging();
// Rotates vellarin.log, vellarin.1.log, vellarin.2.log in the folder and
// opens a new vellarin.log; its path, or "{folder}: {error}".
base::Result<std::filesystem::path, std::string> attach_log_file(LogSink& sink, const std::filesystem::path& folder);

}  // namespace vl::desktop

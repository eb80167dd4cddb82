// The JavaScript console's output lines. A script that prints in a loop
// must not grow the window's memory without end: the list keeps the
// newest lines within a line count and a byte budget, and once older lines
// have gone its top line says so.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace vl::desktop {

class ConsoleOutput {
 public:
  static constexpr std::size_t kMaxLines = 5000;
  static constexpr std::size_t kMaxBytes = std::size_t{1} << 20;
  static constexpr std::string_view kRemoved = "(earlier output removed)";

  // Adds the line at the end, dropping the oldest lines (and, when the line
  // alone is over the budget, its start) so that the list, its top line
  // included, stays within both limits.
  void append(std::string line);
  void clear();
  const std::deque<std::string>& lines() const { return lines_; }
  // The bytes of every line held, the top line included.
  std::size_t bytes() const { return bytes_; }

 private:
  std::deque<std::string> lines_;
  std::size_t bytes_ = 0;
  bool trimmed_ = false;
};

}  // namespace vl::desktop

// A program run with an argument list, never through a shell, for what it
// writes on standard output: standard input and error are /dev/null.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vl::platform {

struct ChildOutput {
  int exit_status = -1;  // -1 when it ended by a signal
  std::string out;
};

// argv[0] is searched on PATH. Nothing when it could not start, wrote more
// than `limit` bytes or outlived `time`; such a child is killed and reaped.
std::optional<ChildOutput> run_for_output(const std::vector<std::string>& argv, std::size_t limit,
                                          std::optional<std::chrono::milliseconds> time = std::nullopt);

}  // namespace vl::platform

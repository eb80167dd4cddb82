// A program run to its end with an argument list, never through a shell:
// standard input empty, standard output and error captured.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "print/spool.hpp"

namespace vl::print::detail {

struct ChildResult {
  std::optional<std::string> start_error;  // the system's text when it could not start
  bool succeeded = false;                  // exited with status 0
  std::string out;
  std::string err;
};

// argv[0] is searched on PATH. The environment is this process's with the
// pairs added, a later pair replacing an earlier one of the same name.
ChildResult run_child(const std::vector<std::string>& argv, std::span<const EnvironmentPair> environment);

}  // namespace vl::print::detail

// Runs the built vellarin-cli as users do, without a shell.
#pragma once

#include <string>
#include <vector>

#include "testkit/peer_tool.hpp"
#include "testkit/process_result.hpp"
#include "testkit/temp_folder.hpp"

namespace vl::cli::test {

inline testkit::ProcessResult run_cli(std::vector<std::string> args, unsigned seconds = 120) {
  args.insert(args.begin(), VL_CLI_PROGRAM);
  return testkit::run_tool(args, {.seconds = seconds});
}

}  // namespace vl::cli::test

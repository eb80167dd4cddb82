// Runs tests of this very test binary in fresh processes, several at a
// time. A fresh process, not a fork: the thread pools of the libraries under
// test do not survive a fork.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "testkit/process_result.hpp"
#include "testkit/time_limit.hpp"

namespace vl::testkit {

// Runs the one test named (Suite.Name) with the "NAME=value" entries added to
// the environment; the child test does its work only when it finds them.
// Its output is in `out`; it is killed after `seconds` (scaled by
// time_limit_scale()).
ProcessResult run_test_in_child(std::string_view test_name, std::vector<std::string> environment, unsigned seconds);

// In the child test: caps its address space at `address_space` bytes
// (unless under AddressSanitizer) and silences logging, so that only what
// the test prints reaches the parent.
void enter_child_limits(std::uint64_t address_space = std::uint64_t{4} << 30);

// Calls work(0), ..., work(count - 1) on `parallel` threads.
void run_parallel(std::size_t count, std::size_t parallel, const std::function<void(std::size_t)>& work);

}  // namespace vl::testkit

// Runs test work on hostile input in a forked child with a time limit and an
// address-space cap, so that a hang, a crash or a runaway allocation fails
// one check instead of hanging or killing the whole test binary.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "testkit/process_result.hpp"
#include "testkit/time_limit.hpp"

namespace vl::testkit {

// False under AddressSanitizer, which reserves terabytes of shadow memory:
// there the address-space cap is left off.
bool address_space_cap_applies();

struct ChildLimits {
  unsigned seconds = 60;                                 // scaled by time_limit_scale()
  std::uint64_t address_space = std::uint64_t{4} << 30;  // bytes; 0 for no cap
};

// The child exits with status 0 after handing back what work returned (in
// `out`), or with status 1 and the exception's text when work threw.
ProcessResult run_in_child(const std::function<std::string()>& work, const ChildLimits& limits = {});

// run_in_child for items 0..count-1, up to `parallel` children at a time;
// each item has its own time limit. Results are in item order.
std::vector<ProcessResult> run_in_children(std::size_t count, const std::function<std::string(std::size_t)>& work,
                                           const ChildLimits& limits, std::size_t parallel);

}  // namespace vl::testkit

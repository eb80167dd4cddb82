#include "base/usable_cores.hpp"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace vl::base {

unsigned usable_cores() {
  // std::thread::hardware_concurrency counts the machine's cores, not the
  // ones this process was given.
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) == 0) return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace vl::base

// How many cores this process may run on. A process pinned to a few cores
// (taskset, a container's cpuset) or on a shared machine should not start a
// thread for every core of the machine: the extra threads only wait for a
// turn and cost wake-ups and memory.
#pragma once

namespace vl::base {

// The cores of the process's affinity mask, at least 1.
unsigned usable_cores();

}  // namespace vl::base

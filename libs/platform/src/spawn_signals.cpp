#include "platform/spawn_signals.hpp"

#include <signal.h>

namespace vl::platform {

SpawnSignals::SpawnSignals() {
  posix_spawnattr_init(&attributes_);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes_, &none);
  posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK);
}

SpawnSignals::~SpawnSignals() { posix_spawnattr_destroy(&attributes_); }

}  // namespace vl::platform

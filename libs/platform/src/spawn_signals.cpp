/*
 * Starts child programs with an empty signal mask, so signals blocked in the calling thread don't
 * stay blocked in the child; spawn_program returns EPERM and starts nothing while file_root()
 * holds a root.
 */
#include "platform/spawn_signals.hpp"

#include <signal.h>

#include <cerrno>

#include "platform/file_root.hpp"

namespace vl::platform {

SpawnSignals::SpawnSignals() {
  posix_spawnattr_init(&attributes_);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes_, &none);
  // Without this flag the mask set above is ignored and the child inherits the caller's.
  posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK);
}

SpawnSignals::~SpawnSignals() { posix_spawnattr_destroy(&attributes_); }

int spawn_program(pid_t* child, const char* file, const posix_spawn_file_actions_t* actions, char* const argv[],
                  char* const envp[]) {
  if (file_root()) return EPERM;
  const SpawnSignals signals;
  return ::posix_spawnp(child, file, actions, signals.get(), argv, envp);
}

}  // namespace vl::platform

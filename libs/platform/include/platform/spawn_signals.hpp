// The attributes every program the process starts gets: no signal blocked,
// whatever this thread blocks (the desktop program leaves SIGTERM to a
// thread of its own), so that a helper can still be ended with SIGTERM.
#pragma once

#include <spawn.h>

namespace vl::platform {

class SpawnSignals {
 public:
  SpawnSignals();
  ~SpawnSignals();
  SpawnSignals(const SpawnSignals&) = delete;
  SpawnSignals& operator=(const SpawnSignals&) = delete;

  // For posix_spawn's attribute argument.
  const posix_spawnattr_t* get() const { return &attributes_; }

 private:
  posix_spawnattr_t attributes_;
};

}  // namespace vl::platform

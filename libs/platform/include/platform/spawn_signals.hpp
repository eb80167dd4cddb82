// The attributes every program the process starts gets: no signal blocked,
// whatever this thread blocks (the desktop program leaves SIGTERM to a
// thread of its own), so that a helper can still be ended with SIGTERM;
// and the one call every program is started through.
#pragma once

#include <spawn.h>
#include <sys/types.h>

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

// posix_spawnp with these attributes. While files are confined to a folder
// (file_root.hpp) nothing starts and the answer is EPERM: the program
// would not be confined.
int spawn_program(pid_t* child, const char* file, const posix_spawn_file_actions_t* actions, char* const argv[],
                  char* const envp[]);

}  // namespace vl::platform

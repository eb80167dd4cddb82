// The id of a process that has ended: a writer that is gone, for the files
// such a writer leaves behind.
#pragma once

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vl::testkit {

// A child started, ended at once and waited for; its id is free until the
// system hands it out again, which takes a full turn of the ids.
inline pid_t ended_process_id() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

}  // namespace vl::testkit

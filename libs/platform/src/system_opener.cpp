/*
 * Starts the opener with the address as its single argument and its standard streams on /dev/null,
 * then leaves a detached thread to reap it. Success means only that the child was started, since
 * its exit status is dropped.
 */
#include "platform/system_opener.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/spawn_signals.hpp"

extern char** environ;

namespace vl::platform {

base::Status<std::string> open_with_system(std::string_view address, std::string_view opener) {
  const std::string program(opener);
  const std::string argument(address);
  const char* argv[] = {program.c_str(), argument.c_str(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = -1;
  const int spawned = spawn_program(&child, argv[0], &actions, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The spawn call returns its error number instead of setting errno, so the result itself goes to
  // strerror.
  if (spawned != 0) return base::err(program + " didn't start: " + std::strerror(spawned));
  // The opener hands the address on and ends; nobody waits for it here.
  std::thread([child] {
    int status = 0;
    // Reaping keeps the ended child from staying a zombie; a wait broken by a signal starts again.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return base::ok_status<std::string>();
}

}  // namespace vl::platform

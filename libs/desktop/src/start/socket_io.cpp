/*
 * Loops because send() may take only part of the text; what it took is cut off the front and the
 * rest follows.
 */
#include "socket_io.hpp"

#include <sys/socket.h>

#include <cerrno>

namespace vl::desktop::detail {

bool send_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t sent = ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

}  // namespace vl::desktop::detail

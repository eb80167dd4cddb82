// Writing a whole text to a socket, for the channel's and the hand-off's
// replies: retried on interruption, never raising SIGPIPE.
#pragma once

#include <string_view>

namespace vl::desktop::detail {

// False when the peer is gone or the write failed.
bool send_all(int fd, std::string_view text);

}  // namespace vl::desktop::detail

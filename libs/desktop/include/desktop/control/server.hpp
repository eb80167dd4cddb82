// The channel's server half: a listener on 127.0.0.1 and one thread per
// connection. A connection must authenticate with the token first, within
// a time limit and with short lines; after that every request goes to the
// UI thread and its answer comes back as one reply line.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "base/result.hpp"
#include "desktop/control/channel.hpp"

namespace vl::desktop::control {

struct ServerLimits {
  std::size_t max_line_before_auth = kMaxLineBeforeAuth;
  std::size_t max_line_after_auth = kMaxLineAfterAuth;
  std::chrono::milliseconds auth_time = kAuthTimeLimit;
  std::size_t max_connections = kMaxConnections;
  std::chrono::milliseconds answer_time = kAnswerTimeLimit;
};

struct ServerStart {
  std::string token;
  std::uint16_t port = 0;
};

// Binds 127.0.0.1 on a port the system chooses, makes the token and starts
// the listener thread "vellarin-control", which runs for the life of the
// process. Fails with the system's text.
base::Result<ServerStart, std::string> start_server(std::shared_ptr<Channel> channel, ServerLimits limits = {});

}  // namespace vl::desktop::control

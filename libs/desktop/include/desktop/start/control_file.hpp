// The control file: where a client learns the channel's port and token.
// Written once per run through a temporary copy in its folder, readable and
// writable by the user only.
#pragma once

#include <cstdint>
#include <string>

#include "base/result.hpp"

namespace vl::desktop {

// {"pid":…,"port":…,"token":"…"}, compact, without a line feed.
std::string control_file_text(std::uint32_t pid, std::uint16_t port, const std::string& token);

// Fails with the system's text, "not a file name", or "no free name for the
// control file's temporary copy.".
base::Status<std::string> write_control_file(const std::string& path, std::uint16_t port, const std::string& token);

// The start's outcome: the file written and the success logged, or the
// error text that stops the program ("--control {path}: {error}. Use a
// control file in a folder only you can write, such as
// ~/.vellarin-control.json").
base::Status<std::string> start_control_channel(
    const std::string& path, const base::Result<std::pair<std::string, std::uint16_t>, std::string>& server);

}  // namespace vl::desktop

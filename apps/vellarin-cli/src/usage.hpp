// The usage text and the version banner, exactly as users see them.
#pragma once

#include <string>
#include <string_view>

namespace vl::cli {

// Twenty-four lines joined by line feeds, with no line feed after the last.
extern const std::string_view kUsage;
extern const std::string_view kVersionBanner;

// The usage text's lines of one command, with the lines that go on from
// them; empty for a command it does not list.
std::string command_usage(std::string_view command);

}  // namespace vl::cli

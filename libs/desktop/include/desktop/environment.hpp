// How the program reads its environment variables, so tests can give
// their own.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace vl::desktop {

using Environment = std::function<std::optional<std::string>(const char*)>;
// The process environment.
std::optional<std::string> process_environment(const char* name);

}  // namespace vl::desktop

// How long ago a file was changed, as lists show it: "just now",
// "{n} min ago", "{n} h ago", "yesterday", "{n} days ago", then the date
// (YYYY-MM-DD, UTC) from a week on.
#pragma once

#include <cstdint>
#include <string>

namespace vl::desktop {

// Both in seconds since 1970 (UTC); a time after now counts as now.
std::string relative_time(std::int64_t modified, std::int64_t now);

}  // namespace vl::desktop

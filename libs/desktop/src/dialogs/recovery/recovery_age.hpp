// How long ago a recovery copy was saved, as the Recovery dialog says it.
#pragma once

#include <cstdint>
#include <string>

namespace vl::desktop {

// From whole minutes since saved_at (seconds since 1970, as now): "just
// now" under a minute (also for a time after now: the clock was put
// back), "{n} min ago" under an hour, else "{n} h ago" in whole hours;
// translated.
std::string recovery_age(std::uint64_t now, std::uint64_t saved_at);

}  // namespace vl::desktop

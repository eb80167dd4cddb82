// The Search tab's status line: how many matches the search holds and,
// while pages are left, how far it has got.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vl::desktop {

// Empty for a blank query; "Searching… {s} of {p} pages" while pages are
// left and nothing is found yet; else "1 instance" or "{n} instances",
// followed by " (searching… {s} of {p} pages)" while pages are left.
std::string search_status(std::string_view query, std::size_t matches, std::uint64_t searched, std::uint64_t pages);

}  // namespace vl::desktop

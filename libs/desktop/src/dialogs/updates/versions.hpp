// Release version texts as an update source and the program write them
// ("2.4.0", "v1.2", "0.1.0-preview.2") and which of two is newer, in the
// order of semantic versioning: a pre-release comes before its release,
// and build data after "+" counts for nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vl::desktop::updates {

struct Version {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  // The dot parts after "-"; empty for a release.
  std::vector<std::string> pre_release;
  bool operator==(const Version&) const = default;
};

// Trimmed, leading v and V removed; "1.2" is 1.2.0. None for a fourth
// number part, an empty or non-decimal part, a number past 64 bits, or a
// pre-release with an empty part or a character other than [0-9A-Za-z-].
std::optional<Version> parse_version(std::string_view text);
// -1, 0 or 1 as a comes before, with or after b.
int compare(const Version& a, const Version& b);
// True only when both parse and latest comes after current.
bool is_newer(std::string_view latest, std::string_view current);
// The text without its white space and leading v or V, as announced.
std::string shown_version(std::string_view text);

}  // namespace vl::desktop::updates

// What a check for a newer version can give: the hook an update source
// plugs into (none in this program), the release it names, and where a
// check stands.
#pragma once

#include <functional>
#include <string>
#include <variant>

#include "base/result.hpp"

namespace vl::desktop::updates {

// The latest version's text and its release page.
struct Release {
  std::string version;
  std::string page;
};

// Called on a worker: the latest release or why there is none. Empty: the
// program has no release channel.
using UpdateSource = std::function<base::Result<Release, std::string>()>;

struct NotRun {};
struct Checking {};
struct Failed {
  std::string error;
};
struct Found {
  Release release;
};
using UpdateState = std::variant<NotRun, Checking, Failed, Found>;

inline constexpr std::string_view kNoChannel = "Vellarin does not have a release channel yet.";

// The worker's body: the source's outcome; a source that gives nothing
// at all is a failure too.
base::Result<Release, std::string> check_worker(const UpdateSource& source);

}  // namespace vl::desktop::updates

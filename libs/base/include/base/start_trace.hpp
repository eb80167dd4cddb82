// The start-up trace: one trace-level line under target vellarin::start
// for each phase the window passes on its way to page 1's pixels, with the
// milliseconds since the process began, so a log at trace level shows
// where the start's time goes. Each phase is logged once per process.
#pragma once

#include <string_view>

namespace vl::base::start_trace {

// Logs "{phase} at {ms} ms" the first time the phase is reached.
void phase(std::string_view name);
// A frame reached the screen: the first one is "first frame", the first
// one after "texture up" is "frame presented".
void presented();

}  // namespace vl::base::start_trace

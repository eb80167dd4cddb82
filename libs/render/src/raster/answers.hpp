// Answers and the user-facing messages of the render side. Page numbers in
// messages count from 1.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "render/raster/page_image.hpp"
#include "render/raster/page_jobs.hpp"

namespace vl::render::raster {

// The answer to request from the outcome of its job started at start.
PageImage build_answer(const RenderRequest& request, std::chrono::steady_clock::time_point start, JobOutcome outcome,
                       std::vector<RenderWarning> warnings);
// A failure answered without running a job: no warnings, elapsed 0.
PageImage failure_answer(const RenderRequest& request, std::string message);

// The shortest decimal that reads back as the same float, no exponent, whole
// numbers without a decimal point.
std::string format_float(float value);

namespace message {

inline const std::string kNotParsed = "the document could not be parsed";
inline const std::string kSharedParseRetired = "the shared parser was retired";
inline const std::string kAllWorkersTimedOut =
    "all render workers exceeded their time limits; close and reopen the document to try again";

std::string page_missing(std::uint64_t page);
std::string empty_page_box(std::uint64_t page, float width, float height);
std::string scale_refused(std::uint64_t page, float scale, float maximum);
std::string too_large(std::uint64_t page);
std::string renderer_crashed(std::uint64_t page, const std::string& failure);
std::string text_crashed(std::uint64_t page, const std::string& failure);
std::string skipped_earlier(std::uint64_t page);
std::string took_too_long(const RenderRequest& request, std::chrono::milliseconds limit);

}  // namespace message

}  // namespace vl::render::raster

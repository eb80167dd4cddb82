/*
 * Turns the result of a page job, or a failure known before a job ran, into the PageImage that
 * answers the request, and words the failure messages. build_answer unpacks whichever of Success
 * or Failure the outcome holds, while failure_answer fills in just the request and the error. The
 * message functions only build strings: pages go through base::page_number and floats through
 * format_float, so both read alike across messages.
 */
#include "raster/answers.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/page_number.hpp"

namespace vl::render::raster {

PageImage build_answer(const RenderRequest& request, std::chrono::steady_clock::time_point start, JobOutcome outcome,
                       std::vector<RenderWarning> warnings) {
  PageImage answer;
  answer.request = request;
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  // A start later than now would give a negative count; max makes it 0 before the unsigned casts
  // could turn it into a huge number.
  answer.elapsed_ms =
      static_cast<std::uint32_t>(static_cast<std::uint64_t>(std::max<std::int64_t>(elapsed.count(), 0)));
  answer.warnings = std::move(warnings);
  // outcome was taken by value, so its pixels and text can be moved out without touching the
  // caller's.
  if (JobOutcome::Success* success = std::get_if<JobOutcome::Success>(&outcome.result)) {
    answer.pixels = std::move(success->pixels);
    answer.width = success->width;
    answer.height = success->height;
    answer.text = std::move(success->text);
  } else {
    JobOutcome::Failure& failure = std::get<JobOutcome::Failure>(outcome.result);
    answer.error = std::move(failure.message);
    answer.largest_scale = failure.largest_scale;
  }
  return answer;
}

PageImage failure_answer(const RenderRequest& request, std::string message) {
  PageImage answer;
  answer.request = request;
  answer.error = std::move(message);
  return answer;
}

std::string format_float(float value) {
  // to_chars has its own spelling for NaN, which may carry a sign; this gives one form for them
  // all.
  if (std::isnan(value)) return "NaN";
  // The largest float has 39 digits and the smallest ones need about 45 decimals, so either fits
  // with its sign.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  return std::string(buffer, result.ptr);
}

namespace message {

std::string page_missing(std::uint64_t page) { return "page " + base::page_number(page) + " does not exist"; }

std::string empty_page_box(std::uint64_t page, float width, float height) {
  return "page " + base::page_number(page) + " has an empty or invalid page box (" + format_float(width) + "\u00d7" +
         format_float(height) + " pt)";
}

std::string scale_refused(std::uint64_t page, float scale, float maximum) {
  return "requested page " + base::page_number(page) + " raster scale " + format_float(scale) +
         " exceeds renderer limits (maximum scale " + format_float(maximum) + ")";
}

std::string too_large(std::uint64_t page) { return "page " + base::page_number(page) + " is too large to render"; }

std::string renderer_crashed(std::uint64_t page, const std::string& failure) {
  return "renderer crashed on page " + base::page_number(page) + ": " + failure;
}

std::string text_crashed(std::uint64_t page, const std::string& failure) {
  return "text extraction crashed on page " + base::page_number(page) + ": " + failure;
}

std::string skipped_earlier(std::uint64_t page) {
  return "page " + base::page_number(page) + " was skipped earlier because rendering failed or took too long";
}

std::string took_too_long(const RenderRequest& request, std::chrono::milliseconds limit) {
  // Whole seconds, rounded down but at least 1: a limit of 2500 ms reads as 2 s, and 400 ms as 1 s
  // instead of 0.
  const long long seconds = std::max<long long>(limit.count() / 1000, 1);
  return std::string(request.text_only ? "text extraction for page " : "page ") + base::page_number(request.page) +
         " took longer than " + std::to_string(seconds) +
         " s and was skipped; the page may be damaged or extremely complex";
}

}  // namespace message

}  // namespace vl::render::raster

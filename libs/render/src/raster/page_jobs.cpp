/*
 * Keeps a job's warnings free of duplicates, supplies PageJobs defaults that decline optional
 * work, and turns a caught exception into text for failure messages.
 */
#include "render/raster/page_jobs.hpp"

#include <algorithm>
#include <utility>

namespace vl::render::raster {

void WarningList::add(RenderWarning warning) {
  std::lock_guard lock(mutex_);
  if (std::find(warnings_.begin(), warnings_.end(), warning) == warnings_.end()) {
    warnings_.push_back(std::move(warning));
  }
}

// Null means nothing was adopted: Renderer then parses the bytes itself, and SharedParse::prime
// ignores it.
std::shared_ptr<const ParsedDocument> PageJobs::adopt(std::shared_ptr<const interp::Document>) const { return nullptr; }

std::optional<BandLayout> PageJobs::band_layout(const ParsedDocument&, const RenderOptions&,
                                                const RenderRequest&) const {
  return std::nullopt;
}

std::vector<RenderWarning> WarningList::take() {
  std::lock_guard lock(mutex_);
  // The exchange leaves an empty list, so a second take returns just what was added in between.
  return std::exchange(warnings_, {});
}

std::string failure_message(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return e.what();
  } catch (const std::string& text) {
    return text;
  } catch (const char* text) {
    return text;
  } catch (...) {
  }
  return "unknown panic";
}

}  // namespace vl::render::raster

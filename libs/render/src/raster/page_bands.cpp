/*
 * Splits a whole-page request into full-width bands and gathers what the workers draw into one
 * image. split_bands makes the band requests; a BandSet then allocates the page's buffer, and
 * workers repeat claim, band_control and finish until claim gives nothing. The owner calls wait
 * and, once it returns true, image. The counters next_ and finished_, the unsound_ flag and the
 * outcomes are shared under mutex_, while pixels are written outside it, each band to its own
 * rows.
 */
#include "raster/page_bands.hpp"

#include <algorithm>
#include <chrono>
#include <variant>

#include "base/large_pages.hpp"
#include "raster/answers.hpp"

namespace vl::render::raster {

namespace {

// A cancel flag has no wake-up of its own: a waiting owner looks at it this
// often.
constexpr auto kCancelPoll = std::chrono::milliseconds(5);

}  // namespace

std::vector<RenderRequest> split_bands(const RenderRequest& page, const BandLayout& layout, std::uint64_t band_pixels,
                                       std::size_t most) {
  if (band_pixels == 0 || layout.width == 0 || layout.height == 0 || layout.max_rows == 0) return {};
  const std::uint64_t pixels = std::uint64_t{layout.width} * layout.height;
  // With 4000 by 6000 pixels, band_pixels of 4,000,000 and most of 8, this gives 6 bands of 1000
  // rows. The height is a bound too, so that no band is left without rows.
  std::uint64_t count = std::min<std::uint64_t>({pixels / band_pixels, most, layout.height});
  if (count < 2) return {};
  // Bands never hold more rows than a tile may.
  count = std::max<std::uint64_t>(count, (layout.height + layout.max_rows - 1) / layout.max_rows);
  std::vector<RenderRequest> bands;
  bands.reserve(count);
  // The rows shared out as evenly as they go, the first bands one row more.
  const std::uint64_t rows = layout.height / count;
  // 10 rows in 3 bands give heights 4, 3 and 3, starting at rows 0, 4 and 7.
  const std::uint64_t extra = layout.height % count;
  std::uint64_t y = 0;
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::uint64_t height = rows + (i < extra ? 1 : 0);
    RenderRequest band = page;
    band.scale = layout.scale;
    band.region = PixelRect{0, static_cast<std::uint32_t>(y), layout.width, static_cast<std::uint32_t>(height)};
    bands.push_back(band);
    y += height;
  }
  return bands;
}

BandSet::BandSet(RenderRequest page, std::shared_ptr<const ParsedDocument> parse,
                 std::shared_ptr<std::atomic<bool>> cancel, const JobControl& control, std::vector<RenderRequest> bands)
    : page_(std::move(page)),
      parse_(std::move(parse)),
      cancel_(std::move(cancel)),
      control_(control),
      bands_(std::move(bands)),
      outcomes_(bands_.size()) {
  // Four bytes a pixel. The sum runs in size_t because the 32-bit width and height could overflow
  // when multiplied.
  std::size_t bytes = 0;
  for (const RenderRequest& band : bands_) {
    starts_.push_back(bytes);
    bytes += std::size_t{band.region->width} * band.region->height * 4;
  }
  // Every byte is drawn by a band before the image is handed on.
  base::zeroed_on_large_pages(pixels_, bytes);
}

JobControl BandSet::band_control(std::size_t index) {
  JobControl control = control_;
  const PixelRect& rows = *bands_[index].region;
  // Each band has bytes of its own: the spans never overlap.
  control.band = std::span<std::uint8_t>(pixels_.data() + starts_[index], std::size_t{rows.width} * rows.height * 4);
  return control;
}

std::optional<std::size_t> BandSet::claim() {
  std::lock_guard lock(mutex_);
  if (unsound_ || next_ >= bands_.size()) return std::nullopt;
  return next_++;
}

void BandSet::finish(std::size_t index, JobOutcome outcome) {
  std::lock_guard lock(mutex_);
  // A second finish for the same band is ignored: counting it twice would let wait return while
  // another band is still being drawn.
  if (index >= outcomes_.size() || outcomes_[index]) return;
  const auto* image = std::get_if<JobOutcome::Success>(&outcome.result);
  if (image && image->band_unsound) unsound_ = true;
  outcomes_[index] = std::move(outcome);
  ++finished_;
  finished_changed_.notify_all();
}

bool BandSet::wait() {
  std::unique_lock lock(mutex_);
  // With 4 bands, 3 taken and 3 finished, the owner still waits, as the last may yet be claimed;
  // if one was unsound, claim gives out no more and the wait ends.
  while (finished_ < next_ || (!unsound_ && next_ < bands_.size())) {
    // Bands that others took may still be drawing into pixels_ at this point, so the set must
    // outlive them.
    if (cancel_->load(std::memory_order_acquire)) return false;
    finished_changed_.wait_for(lock, kCancelPoll);
  }
  return true;
}

std::optional<JobOutcome> BandSet::image() {
  std::lock_guard lock(mutex_);
  // Tested first, because bands dropped after an unsound one have no outcome and would otherwise
  // be reported as a crash.
  if (unsound_) return std::nullopt;
  JobOutcome::Success page;
  page.width = bands_.front().region->width;
  for (std::size_t i = 0; i < bands_.size(); ++i) {
    if (!outcomes_[i]) return JobOutcome::failure(message::renderer_crashed(page_.page, "a band was not drawn"), true);
    if (const JobOutcome::Failure* failure = outcomes_[i]->failed()) return JobOutcome{*failure};
    const auto& image = std::get<JobOutcome::Success>(outcomes_[i]->result);
    // Bands draw straight into pixels_, so a band that returns pixels of its own did not fill its
    // rows.
    if (image.width != page.width || image.height != bands_[i].region->height || !image.pixels.empty()) {
      return JobOutcome::failure(message::renderer_crashed(page_.page, "a band came out the wrong size"), true);
    }
    page.height += image.height;
  }
  page.pixels = std::move(pixels_);
  return JobOutcome{std::move(page)};
}

}  // namespace vl::render::raster

// Large pages drawn in row bands by whichever workers are free. The worker
// that took the page posts its bands on the board, draws them as well and
// waits for those others took; each band is drawn straight into its rows
// of the page's image. A band is a tile request over the page's parse. When
// a band meets content it cannot draw exactly as the whole page does, the
// bands not yet begun are dropped and the page is drawn whole.
//
// Thread-safety: a band set under its own lock; its page, parse, control
// and bands do not change once made.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "render/raster/page_jobs.hpp"

namespace vl::render::raster {

// The bands of a whole-page request laid out as layout: full-width tiles
// of about band_pixels each, at most `most` of them and at most
// layout.max_rows rows each; empty when fewer than two would do.
std::vector<RenderRequest> split_bands(const RenderRequest& page, const BandLayout& layout, std::uint64_t band_pixels,
                                       std::size_t most);

class BandSet {
 public:
  // cancel: the page job's own flag, which stops its bands as well;
  // control: the page's, which its bands share. Throws std::bad_alloc when
  // the page's image cannot be had.
  BandSet(RenderRequest page, std::shared_ptr<const ParsedDocument> parse, std::shared_ptr<std::atomic<bool>> cancel,
          const JobControl& control, std::vector<RenderRequest> bands);

  const RenderRequest& page() const { return page_; }
  const std::shared_ptr<const ParsedDocument>& parse() const { return parse_; }
  const JobControl& control() const { return control_; }
  // The control a band is run with: the page's, drawing into the band's
  // rows.
  JobControl band_control(std::size_t index);
  const std::shared_ptr<std::atomic<bool>>& cancel() const { return cancel_; }
  const RenderRequest& band(std::size_t index) const { return bands_[index]; }

  // The next band nobody has taken; none once all are taken or a band
  // came out unsound.
  std::optional<std::size_t> claim();
  void finish(std::size_t index, JobOutcome outcome);
  // Waits until every band taken is finished and no more will be (true),
  // or until the page is cancelled (false).
  bool wait();
  // The page's image from its finished bands (once only), or the first
  // band's failure; none when a band was unsound (the page is to be drawn
  // whole).
  std::optional<JobOutcome> image();

 private:
  const RenderRequest page_;
  const std::shared_ptr<const ParsedDocument> parse_;
  const std::shared_ptr<std::atomic<bool>> cancel_;
  const JobControl control_;
  const std::vector<RenderRequest> bands_;
  // The page's image, which the bands draw into, rows apart.
  std::vector<std::uint8_t> pixels_;
  std::vector<std::size_t> starts_;  // each band's first byte

  std::mutex mutex_;
  std::condition_variable finished_changed_;
  std::size_t next_ = 0;
  std::size_t finished_ = 0;
  bool unsound_ = false;
  std::vector<std::optional<JobOutcome>> outcomes_;
};

}  // namespace vl::render::raster

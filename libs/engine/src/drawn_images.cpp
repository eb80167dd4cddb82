/*
 * Finds a page's images by drawing the page into a device that records instead of painting. The
 * interpreter calls the collector for each thing drawn: images are kept with their bounds, glyph
 * origins are gathered by visibility, and tiling patterns found in a paint are run back into the
 * same collector. Only when drawing is over does take() compare images with glyphs, so it must be
 * called last, and once, since it moves the list out.
 */
#include "drawn_images.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <utility>

#include "interp/context.hpp"
#include "interp/device.hpp"
#include "interp/draw.hpp"
#include "interp/settings.hpp"

namespace vl::engine::detail {
namespace {

// Collects the images drawn; paints nothing.
class ImageCollector final : public interp::Device {
 public:
  explicit ImageCollector(std::size_t limit) : limit_(limit) {}

  std::vector<DrawnImage> take() {
    for (DrawnImage& image : images_) {
      const auto on = [&](const std::vector<std::pair<double, double>>& points) {
        return std::any_of(points.begin(), points.end(), [&](const auto& p) {
          return image.box.x0 <= p.first && p.first <= image.box.x1 && image.box.y0 <= p.second &&
                 p.second <= image.box.y1;
        });
      };
      // Decided at the end because text may be drawn before or after its image. One invisible
      // origin on the box and no visible one gives true; a single visible origin, or no text at
      // all, gives false. Points on the edge count as on the image.
      image.scan_of_text = on(invisible_) && !on(visible_);
    }
    return std::move(images_);
  }

 protected:
  void do_set_soft_mask(const interp::SoftMask*) override {}
  void do_set_blend_mode(interp::BlendMode) override {}
  void do_draw_path(const interp::Path&, const content::Matrix&, const interp::Paint& paint,
                    const interp::DrawMode&) override {
    enter(paint);
  }
  void do_draw_rect(const cos::Rect&, const content::Matrix&, const interp::Paint& paint,
                    const interp::DrawMode&) override {
    enter(paint);
  }
  void do_push_clip_path(const interp::Path&, interp::FillRule) override {}
  void do_pop_clip_path() override {}
  void do_push_transparency_group(float, const interp::SoftMask*, interp::BlendMode, interp::GroupKind) override {}
  void do_pop_transparency_group() override {}
  void do_draw_glyph(const interp::Glyph&, const content::Matrix& transform, const content::Matrix& glyph_transform,
                     const interp::Paint& paint, const interp::GlyphMode& mode) override {
    enter(paint);
    std::vector<std::pair<double, double>>& points =
        mode.kind == interp::GlyphMode::Kind::Invisible ? invisible_ : visible_;
    // Beyond the cap further origins of that kind are dropped, so memory stays bounded on pages
    // with a great deal of text.
    if (points.size() < kMaxGlyphs) points.push_back(glyph_transform.multiply(transform).apply(0, 0));
  }
  void do_draw_image(const interp::Image& image, const content::Matrix& transform) override {
    if (!image.source || images_.size() >= limit_) return;
    const cos::Rect box =
        transform.transform_rect(cos::Rect{0, 0, static_cast<double>(image.width), static_cast<double>(image.height)});
    // Written as a negated "greater than zero" so that NaN sizes fail too; the second test drops
    // infinite ones.
    if (!(box.x1 - box.x0 > 0 && box.y1 - box.y0 > 0) || !std::isfinite(box.x1 - box.x0 + box.y1 - box.y0)) return;
    // Marked as seen only after the area test: an image first drawn with no area can still be
    // listed at a later, visible placement.
    if (!seen_.insert(*image.source).second) return;
    images_.push_back({*image.source, box});
  }

 private:
  // A tiling pattern's cell is run once, where its first cell lies: the
  // images it repeats are exported one time each.
  void enter(const interp::Paint& paint) {
    const interp::TilingPattern* pattern = paint.as_tiling();
    if (pattern == nullptr || depth_ >= kMaxDepth || images_.size() >= limit_) return;
    // A pattern with identity 0 can't be recognised again, so it is run at each use. The depth
    // test comes first, so a pattern skipped for depth isn't marked as done and can still run from
    // a shallower place.
    if (pattern->identity != 0 && !patterns_.insert(pattern->identity).second) return;
    ++depth_;
    // The cell draws into this same collector and may enter further patterns; with depth_ counted
    // from 0, at most four runs are nested.
    pattern->run(*this, pattern->matrix);
    --depth_;
  }

  static constexpr int kMaxDepth = 4;
  // Glyph origins kept of each kind: enough to tell a scan from a picture.
  static constexpr std::size_t kMaxGlyphs = std::size_t{1} << 16;
  std::vector<std::pair<double, double>> invisible_, visible_;
  std::size_t limit_;
  int depth_ = 0;
  std::vector<DrawnImage> images_;
  std::set<cos::ObjectId> seen_;
  std::set<std::uint64_t> patterns_;
};

}  // namespace

std::vector<DrawnImage> drawn_images(const interp::Document& document, std::size_t page, interp::Cache& cache,
                                     std::size_t limit) {
  // A page that can't be had gives an empty list, the same answer as a page without images.
  const std::shared_ptr<const interp::Page> drawn = document.page_for_once(page);
  if (!drawn) return {};
  // Placements need neither glyph outlines nor colours.
  interp::Settings settings;
  settings.glyph_outlines = false;
  settings.colours = false;
  ImageCollector collector(limit);
  {
    interp::Context context(document, drawn->initial_transform(), cos::Rect{0, 0, drawn->width, drawn->height}, cache,
                            std::move(settings));
    interp::draw_page_annotations(*drawn, context, collector);
  }
  return collector.take();
}

}  // namespace vl::engine::detail

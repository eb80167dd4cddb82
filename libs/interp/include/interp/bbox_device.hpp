// interp::BboxDevice: the device-space box of everything drawn, within the
// clips in force; for hit-testing and for finding blank pages.
#pragma once

#include <optional>
#include <vector>

#include "cos/rect.hpp"
#include "interp/device.hpp"

namespace vl::interp {

class BboxDevice final : public Device {
 public:
  // None when nothing was drawn.
  const std::optional<cos::Rect>& bounds() const { return bounds_; }

 protected:
  void do_set_soft_mask(const SoftMask*) override {}
  void do_set_blend_mode(BlendMode) override {}
  void do_draw_path(const Path& path, const content::Matrix& transform, const Paint& paint,
                    const DrawMode& mode) override;
  void do_push_clip_path(const Path& path, FillRule rule) override;
  void do_pop_clip_path() override;
  void do_push_transparency_group(float, const SoftMask*, BlendMode, GroupKind) override {}
  void do_pop_transparency_group() override {}
  void do_draw_glyph(const Glyph& glyph, const content::Matrix& transform, const content::Matrix& glyph_transform,
                     const Paint& paint, const GlyphMode& mode) override;
  void do_draw_image(const Image& image, const content::Matrix& transform) override;

 private:
  void add(cos::Rect box);

  std::optional<cos::Rect> bounds_;
  // Bounds of the clips in force, innermost last (none: clipped to nothing).
  std::vector<std::optional<cos::Rect>> clips_;
};

}  // namespace vl::interp

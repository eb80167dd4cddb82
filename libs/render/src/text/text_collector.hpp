// render::text::TextCollector: the device of the text pass. It draws
// nothing; it records every glyph drawn with Unicode text (invisible text
// included), with its nominal box, quad and writing direction in page
// space.
//
// Thread-safety: one interpretation on one thread.
#pragma once

#include <vector>

#include "interp/device.hpp"
#include "text/captured_glyph.hpp"
#include "text/text_debug.hpp"

namespace vl::render::text {

class TextCollector : public interp::Device {
 public:
  const std::vector<CapturedGlyph>& captured() const { return captured_; }
  std::vector<CapturedGlyph> take() { return std::move(captured_); }

 protected:
  void do_set_soft_mask(const interp::SoftMask*) override {}
  void do_set_blend_mode(interp::BlendMode) override {}
  void do_draw_path(const interp::Path&, const content::Matrix&, const interp::Paint&,
                    const interp::DrawMode&) override {}
  void do_draw_rect(const cos::Rect&, const content::Matrix&, const interp::Paint&, const interp::DrawMode&) override {}
  void do_push_clip_path(const interp::Path&, interp::FillRule) override {}
  void do_pop_clip_path() override {}
  void do_push_transparency_group(float, const interp::SoftMask*, interp::BlendMode, interp::GroupKind) override {}
  void do_pop_transparency_group() override {}
  void do_draw_glyph(const interp::Glyph& glyph, const content::Matrix& transform,
                     const content::Matrix& glyph_transform, const interp::Paint& paint,
                     const interp::GlyphMode& mode) override;
  void do_draw_image(const interp::Image&, const content::Matrix&) override {}

 private:
  std::vector<CapturedGlyph> captured_;
  // Asked once a page: the environment lookup per glyph was a twentieth of
  // a text run.
  bool debug_ = detail::text_debug_enabled();
};

}  // namespace vl::render::text

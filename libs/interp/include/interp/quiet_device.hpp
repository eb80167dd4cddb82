// interp::QuietDevice: a device that does nothing, for callers that look
// at one kind of call only (tests, the fuzz targets): they override the
// hooks they watch.
#pragma once

#include "interp/device.hpp"

namespace vl::interp {

class QuietDevice : public Device {
 protected:
  void do_set_soft_mask(const SoftMask*) override {}
  void do_set_blend_mode(BlendMode) override {}
  void do_draw_path(const Path&, const content::Matrix&, const Paint&, const DrawMode&) override {}
  void do_push_clip_path(const Path&, FillRule) override {}
  void do_pop_clip_path() override {}
  void do_push_transparency_group(float, const SoftMask*, BlendMode, GroupKind) override {}
  void do_pop_transparency_group() override {}
  void do_draw_glyph(const Glyph&, const content::Matrix&, const content::Matrix&, const Paint&,
                     const GlyphMode&) override {}
  void do_draw_image(const Image&, const content::Matrix&) override {}
};

}  // namespace vl::interp

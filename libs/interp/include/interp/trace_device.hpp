// interp::TraceDevice: writes every device call as one line of text, with
// geometry in device space; soft-mask groups, tiling cells and Type3
// glyph programs are run and their lines indented beneath. For tests and
// fuzzing.
#pragma once

#include <string>
#include <vector>

#include "interp/device.hpp"

namespace vl::interp {

class TraceDevice final : public Device {
 public:
  const std::vector<std::string>& lines() const { return lines_; }
  // The lines, each ended by a line feed.
  std::string text() const;

 protected:
  void do_set_soft_mask(const SoftMask* mask) override;
  void do_set_blend_mode(BlendMode mode) override;
  void do_draw_path(const Path& path, const content::Matrix& transform, const Paint& paint,
                    const DrawMode& mode) override;
  void do_push_clip_path(const Path& path, FillRule rule) override;
  void do_pop_clip_path() override;
  void do_push_transparency_group(float opacity, const SoftMask* mask, BlendMode mode, GroupKind kind) override;
  void do_pop_transparency_group() override;
  void do_draw_glyph(const Glyph& glyph, const content::Matrix& transform, const content::Matrix& glyph_transform,
                     const Paint& paint, const GlyphMode& mode) override;
  void do_draw_image(const Image& image, const content::Matrix& transform) override;
  void do_begin_marked_content(std::string_view tag, const cos::Dictionary* properties) override;
  void do_end_marked_content() override;

 private:
  std::string describe(const Paint& paint);
  void nested(const std::vector<std::string>& lines);

  std::vector<std::string> lines_;
};

}  // namespace vl::interp

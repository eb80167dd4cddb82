// quenby::Renderer: the device that draws what the interpreter hands it on
// a cairo image surface. Stand-ins for what cairo lacks: a persistent soft
// mask (each draw is composited through the current mask), luminosity
// masks (computed from a rendered group), and coordinates beyond cairo's
// fixed-point range (cut to a guard band).
//
// Thread-safety: one thread; the outline cache is shared only with
// renderers of the same thread.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "cairo_handles.hpp"
#include "glyph_masks.hpp"
#include "image_raster.hpp"
#include "interp/device.hpp"
#include "interp/warning.hpp"
#include "quenby/interpreter_cache.hpp"
#include "quenby/pattern_geometry.hpp"

namespace vl::quenby::detail {

class Renderer final : public interp::Device {
 public:
  // Draws on surface (ARGB32, width × height), which must outlive the
  // renderer.
  Renderer(cairo_surface_t* surface, int width, int height, std::shared_ptr<OutlineCache> outlines,
           std::shared_ptr<GlyphMasks> glyph_masks, bool inside_pattern = false);
  ~Renderer() override;

  cairo_t* context() const { return cr_.get(); }
  // Where warnings about the page go besides the log (nested renderers take
  // their parent's).
  void set_warnings(interp::WarningSink sink) { warnings_ = std::move(sink); }
  // Fills the whole canvas with a colour as given (not quantised).
  void fill_canvas(const std::array<float, 4>& rgba);
  // Puts a colour beneath what is drawn, as if filled first, except over
  // the pixels of the box `except` (x0, y0, x1, y1), which the caller
  // blends itself.
  void fill_canvas_beneath(const std::array<float, 4>& rgba, const std::array<int, 4>& except);
  // Whatever is drawn may be translucent (a soft mask, a translucent group
  // or a blend mode is in force).
  bool needs_translucency() const;
  // What apply_stroke chose.
  struct AppliedStroke {
    double reach = 0;         // in user space
    double device_width = 0;  // the width asked for, in pixels; 0 for a zero-width stroke
    bool zero_width = false;  // drawn as the device's thinnest line
  };
  // Sets cairo's stroke from the style for a stroke under transform;
  // thin: glyph outlines.
  AppliedStroke apply_stroke(const interp::StrokeStyle& style, bool thin, const interp::Path& path,
                             const content::Matrix& transform);
  // The outline of a glyph, through the shared cache.
  std::shared_ptr<const interp::Path> glyph_outline(const interp::Glyph& glyph);
  // Drawing one band of a larger canvas, which must come out as those rows
  // of the whole: once something would draw pixels that depend on where
  // the band starts (a pattern, a shading, an image or mask not placed on
  // whole pixels at its own size), *unsound is set and nothing more is
  // drawn. Nested renderers share the flag.
  void watch_band(bool* unsound) { band_unsound_ = unsound; }

 protected:
  void do_set_soft_mask(const interp::SoftMask* mask) override;
  void do_set_blend_mode(interp::BlendMode mode) override;
  void do_draw_path(const interp::Path& path, const content::Matrix& transform, const interp::Paint& paint,
                    const interp::DrawMode& mode) override;
  void do_draw_rect(const cos::Rect& rect, const content::Matrix& transform, const interp::Paint& paint,
                    const interp::DrawMode& mode) override;
  void do_push_clip_path(const interp::Path& path, interp::FillRule rule) override;
  void do_pop_clip_path() override;
  void do_push_transparency_group(float opacity, const interp::SoftMask* mask, interp::BlendMode mode,
                                  interp::GroupKind kind) override;
  void do_pop_transparency_group() override;
  void do_draw_glyph(const interp::Glyph& glyph, const content::Matrix& transform,
                     const content::Matrix& glyph_transform, const interp::Paint& paint,
                     const interp::GlyphMode& mode) override;
  void do_draw_image(const interp::Image& image, const content::Matrix& transform) override;

 private:
  struct Group {
    bool translucent = false;
    float opacity = 1;
    SharedSurface mask;
    cairo_operator_t op = CAIRO_OPERATOR_OVER;
    bool knockout = false;
    // A knockout group's initial backdrop when it is not isolated: what lay
    // beneath it as it opened (an isolated one starts from transparent).
    Pattern backdrop;
    // A group opened inside a knockout group, one of its elements: where
    // what is drawn in it covers the pixels (its shape), whatever its
    // opacity, in device space; null when it could not be had.
    Surface shape;
  };

  // An image ready for cairo: its surface and the transform from its pixels
  // to the device.
  struct PreparedImage {
    Surface surface;
    content::Matrix placement;
    cairo_filter_t filter = CAIRO_FILTER_NEAREST;
    bool padded = false;  // a transparent border surrounds the pixels
    // Without a surface: the downsampling of `source` (the pixels given to
    // prepare_image, held until the image is painted), made a strip of rows
    // at a time as it is painted, so that the whole is never held beside
    // the decoded pixels and the canvas.
    std::optional<imaging::Resampler> strips;
    const HeldPixels* source = nullptr;
    std::uint32_t strip_rows = 0;  // target rows a strip holds
  };

  // Reports a warning about the page once per text: to the log and to the
  // run's warning sink.
  void warn(interp::Warning::Kind kind, const std::string& text);
  // Paints the whole canvas (clips in force) with a colour and an operator.
  void paint_canvas(const std::array<float, 4>& rgba, cairo_operator_t op);

  // Paints (renderer_paint.cpp): sets cairo's source for a paint used over
  // area (device space, what the drawing can touch); false when it paints
  // nothing. A shading's clip comes back in clip.
  bool set_source(const interp::Paint& paint, const cos::Rect& area, const interp::Path*& clip);
  bool set_tiling_source(const interp::TilingPattern& tiling, const interp::Paint& paint, const cos::Rect& area);
  // The pattern laid at device resolution over area: its cell drawn under
  // the pattern matrix itself and copied on whole pixels; none when that
  // would take too many copies or pixels (the repeated cell is used then).
  std::optional<bool> set_device_tiling_source(const interp::TilingPattern& tiling, const interp::Paint& paint,
                                               const cos::Rect& area);
  // Tiling cells drawn so far: pattern identity, whether the cell repeats
  // (else it is copied on whole pixels), its size, its placement into the
  // cell image, colour of an uncoloured pattern.
  using CellKey = std::tuple<std::uint64_t, bool, std::uint32_t, std::uint32_t, std::array<double, 6>, std::uint32_t>;
  // The pixels of a tiling pattern's cell (the key's size), its box drawn
  // at each placement (pattern space to the cell's pixels), kept by key;
  // null when they cannot be had.
  SharedSurface tiling_cell(const interp::TilingPattern& tiling, const CellKey& key,
                            const std::vector<content::Matrix>& placements);
  bool set_shading_source(const interp::ShadingPattern& shading, float opacity, const cos::Rect& area);

  void fill(const interp::Path& path, const content::Matrix& transform, const interp::Paint& paint,
            interp::FillRule rule);
  void stroke(const interp::Path& path, const content::Matrix& transform, const interp::Paint& paint,
              const interp::StrokeStyle& style, bool thin);
  // Runs draw (which builds a path and fills or strokes it) with the paint
  // as source, the current blend mode and through the current soft mask; a
  // shading's clip is applied around it.
  template <typename Draw>
  void composite(const interp::Paint& paint, const cos::Rect& area, Draw&& draw) {
    const interp::Path* clip = nullptr;
    if (!set_source(paint, area, clip)) return;
    composite_source(area, clip, draw);
  }
  // As composite, with cairo's source already set (or set by draw); area:
  // the device box the drawing can touch.
  template <typename Draw>
  void composite_source(const cos::Rect& area, const interp::Path* clip, Draw&& draw) {
    composite_with(
        area, clip, [](void* d) { (*static_cast<std::remove_reference_t<Draw>*>(d))(); }, &draw);
  }
  void composite_with(const cos::Rect& area, const interp::Path* clip, void (*draw)(void*), void* state);
  // composite_with outside a knockout group: the draw with the current
  // blend mode, through the current soft mask.
  void composite_plainly(const interp::Path* clip, void (*draw)(void*), void* state);
  // The innermost open group is a knockout group.
  bool knocking_out() const { return !groups_.empty() && groups_.back().knockout; }
  // Some open group keeps its shape (Group::shape).
  bool shaping() const;
  // One element of a knockout group (within area when given): what
  // element paints, over the group's initial backdrop, replaces the
  // group's pixels as far as the element covers them, which shape paints
  // in opaque black.
  void knock_out(const cos::Rect* area, const std::function<void()>& element, const std::function<void()>& shape);
  // Clips to the pixels around area (device space), when it is finite.
  void clip_to(const cos::Rect* area);
  // What shape paints in opaque black, as a pattern in user space.
  Pattern shape_pattern(const std::function<void()>& shape);
  // Adds an element's shape to the shape of every open group that keeps
  // one.
  void record_shape(cairo_pattern_t* covered);
  // Watching a band: whether the band can no longer be drawn exactly.
  bool band_stopped() const { return band_unsound_ && *band_unsound_; }
  // Watching a band, notes that the band cannot be drawn exactly; true
  // when it cannot (and the drawing is to be skipped).
  bool stop_band() const;
  // Watching a band, an image placed other than on whole pixels at its own
  // size stops it; true when it stopped.
  bool stops_band(const content::Matrix& placement) const;
  SharedSurface soft_mask_surface(const interp::SoftMask& mask);
  // The pixels glyphs of a solid colour may be blended into without cairo,
  // found once per group; null when cairo must draw them.
  const PixelTarget* glyph_pixels();
  // A group was pushed or popped.
  void forget_glyph_pixels() { glyph_pixels_known_ = false; }
  // Blends a glyph's mask of a solid colour into glyph_pixels when no clip
  // cuts it; false when cairo must stamp it.
  bool blend_glyph(const GlyphMask& mask, int at_x, int at_y, const interp::Paint& paint);

  // Images (renderer_images.cpp).
  void draw_raster_image(const content::Matrix& transform, const interp::DecodedImage& image, float opacity);
  void draw_stencil_image(const content::Matrix& transform, const interp::ImagePixels& stencil,
                          const interp::Paint& paint);
  void draw_rgba_image(const content::Matrix& transform, const interp::ImagePixels& colour,
                       const interp::ImagePixels* alpha, float opacity);
  void draw_with_alpha_mask(const content::Matrix& transform, const interp::ImagePixels& colour,
                            const interp::ImagePixels& alpha, float opacity);
  // Downsamples pixels mapped to the device by transform to about the size
  // they are drawn at, within the buffer limits, and packs them; none (with
  // a warning) when the image must be skipped.
  // in_strips: the downsampling may be left to fill_image_rect.
  std::optional<PreparedImage> prepare_image(const HeldPixels& pixels, bool interpolate,
                                             const content::Matrix& transform, bool as_mask, bool in_strips = false);
  // Fills the image's rectangle with its pixels.
  void fill_image_rect(const PreparedImage& image, float opacity);
  // Rows [first, end) of an image's held pixels, width pixels wide.
  struct ImageRows {
    std::uint32_t width = 0;
    std::uint32_t first = 0;
    std::uint32_t end = 0;
  };
  // Paints the image's rows from a surface holding its rows from
  // surface_row on (the image's own surface, or a strip of them); drawing
  // an element's shape, their box in the source set.
  void paint_image_rows(cairo_surface_t* surface, std::uint32_t surface_row, const PreparedImage& image,
                        cairo_extend_t extend, const ImageRows& rows, float opacity);

  CairoContext cr_;
  int width_;
  int height_;
  std::shared_ptr<OutlineCache> outlines_;
  std::shared_ptr<GlyphMasks> glyph_masks_;
  std::vector<Group> groups_;
  std::map<std::array<std::uint64_t, 2>, SharedSurface> masks_;
  SharedSurface current_mask_;
  cairo_operator_t blend_ = CAIRO_OPERATOR_OVER;
  bool inside_pattern_ = false;
  bool inside_type3_ = false;
  // Drawing an element's shape for a knockout group: images paint their
  // box in the source set (opaque black) instead of their pixels.
  bool shape_only_ = false;
  // Inside a filled Type3 glyph: what moves its upright bitmaps from the
  // glyph's placed origin to the top-left corner of the pixel its origin
  // falls in.
  std::pair<double, double> bitmap_shift_{0, 0};
  interp::WarningSink warnings_;
  std::set<std::string> warned_;
  bool* band_unsound_ = nullptr;
  // The clips in force, innermost last, each as the device box that the
  // rectangles pushed so far leave; none from the first clip that is not
  // a rectangle.
  std::vector<std::optional<cos::Rect>> clip_boxes_;
  bool glyph_pixels_known_ = false;
  std::optional<PixelTarget> glyph_pixels_;
  std::map<CellKey, SharedSurface> cells_;
  std::uint64_t cell_bytes_ = 0;
};

// cairo's operator for a blend mode (source-over for Normal).
cairo_operator_t blend_operator(interp::BlendMode mode);

// cairo's form of a transform.
inline cairo_matrix_t to_cairo(const content::Matrix& m) { return cairo_matrix_t{m.a, m.b, m.c, m.d, m.e, m.f}; }

}  // namespace vl::quenby::detail

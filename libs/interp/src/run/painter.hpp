// The graphics-state handler: keeps the graphics state as operators come
// and drives a device. One painter runs one content stream (page, form,
// pattern cell, glyph program, mask group, appearance); nested streams get
// painters of their own over the same run state.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "interp/device.hpp"
#include "interp/handler.hpp"
#include "resources/resources.hpp"
#include "run/run_state.hpp"

namespace vl::interp::detail {

class ImageObject;

class Painter final : public OperatorHandler {
 public:
  // Starts a graphics-state level of its own: a copy of the current state,
  // or with fresh the initial state with the current transform. The level
  // (and the device layers opened in it) is closed when the painter ends.
  Painter(RunState& state, Device& device, Resources resources, bool fresh = false);
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;
  ~Painter() override;

  // Interprets content with this painter.
  void run(base::ByteSpan content);

  GraphicsState& gs() { return state_.gs(); }
  RunState& state() { return state_; }
  Device& device() { return device_; }
  const Resources& resources() const { return resources_; }

  // Colour operators are ignored: uncoloured glyph programs (d1) and
  // uncoloured patterns paint with the colour they were given.
  void set_uncoloured(bool uncoloured) { uncoloured_ = uncoloured; }
  // Drawing is switched off (hidden optional content around the run).
  bool drawing() const { return hidden_ == 0 && !state_.stopped(); }

  // Brings the device's blend mode and soft mask in line with the state.
  void sync_device();
  // The paint of fills or strokes with the state's opacity; none when the
  // colour space paints nothing (Separation None) or a pattern is missing.
  // Pattern objects live in the painter until the next call.
  std::optional<Paint> paint(bool stroke);
  // Fill with the state's fill paint (the annotation pass's highlights).
  void fill_path(const Path& path, FillRule rule);

  // OperatorHandler.
  bool proceed() override;
  void malformed(std::string_view keyword) override;
  void save() override;
  void restore() override;
  void concat(const content::Matrix& m) override;
  void line_width(double w) override;
  void line_cap(int cap) override;
  void line_join(int join) override;
  void miter_limit(double limit) override;
  void dash(std::span<const double> array, double phase) override;
  void graphics_state(base::ByteSpan name) override;

  void move_to(double x, double y) override;
  void line_to(double x, double y) override;
  void curve_to(double x1, double y1, double x2, double y2, double x3, double y3) override;
  void curve_to_v(double x2, double y2, double x3, double y3) override;
  void curve_to_y(double x1, double y1, double x3, double y3) override;
  void close_path() override;
  void rectangle(double x, double y, double w, double h) override;
  void paint_path(PathPaint how) override;
  void clip(FillRule rule) override;

  void begin_text() override;
  void end_text() override;
  void char_spacing(double spacing) override;
  void word_spacing(double spacing) override;
  void horizontal_scaling(double percent) override;
  void leading(double leading) override;
  void font(base::ByteSpan name, double size) override;
  void render_mode(int mode) override;
  void rise(double rise) override;
  void move_text(double tx, double ty) override;
  void move_text_set_leading(double tx, double ty) override;
  void text_matrix(const content::Matrix& m) override;
  void next_line() override;
  void show_text(base::ByteSpan bytes) override;
  void show_text_array(std::span<const TextItem> items) override;
  void next_line_show_text(base::ByteSpan bytes) override;
  void next_line_show_text_spaced(double word, double chr, base::ByteSpan bytes) override;
  void glyph_width(double wx, double wy) override;
  void glyph_width_and_box(double wx, double wy, double llx, double lly, double urx, double ury) override;

  void colour_space(bool stroke, base::ByteSpan name) override;
  void colour(bool stroke, std::span<const double> components, const base::ByteVec* pattern) override;
  void gray(bool stroke, double g) override;
  void rgb(bool stroke, double r, double g, double b) override;
  void cmyk(bool stroke, double c, double m, double y, double k) override;

  void shade(base::ByteSpan name) override;
  void xobject(base::ByteSpan name) override;
  void inline_image(const content::InlineImage& image) override;

  void marked_point(base::ByteSpan tag, const MarkedProperties& properties) override;
  void begin_marked(base::ByteSpan tag, const MarkedProperties& properties) override;
  void end_marked() override;

  // Whether an optional-content value (/OC of an object) is visible.
  bool visible(const cos::Object* oc);

 private:
  void add_segment();
  void set_colour(bool stroke, std::shared_ptr<const ColourSpace> space, std::span<const float> components);
  void draw_current_path(bool fill, FillRule rule, bool stroke);
  void end_path();
  void show(base::ByteSpan bytes);
  void flush_text_clip();
  void draw_form(const cos::Object* form, Holder holder);
  void draw_image_xobject(const cos::Stream& stream, Holder holder, std::optional<cos::ObjectId> source);
  void draw_image(ImageObject& image);

  RunState& state_;
  Device& device_;
  Resources resources_;
  std::size_t level_;         // index of this painter's graphics-state level
  std::size_t device_depth_;  // the device's depth when the painter began
  bool uncoloured_ = false;
  std::size_t ignored_saves_ = 0;  // saves past the limit, matched by restores first

  Path path_;
  std::uint64_t path_segments_ = 0;
  bool path_cut_ = false;
  std::optional<FillRule> pending_clip_;

  bool in_text_ = false;
  content::Matrix text_matrix_;
  content::Matrix line_matrix_;
  Path text_clip_;  // device space
  bool text_clip_pending_ = false;

  // Marked-content sections open in this stream: whether each hides.
  std::vector<bool> marked_;
  std::size_t hidden_ = 0;

  // Pattern paints handed to the device last; kept until the next paint.
  std::vector<std::shared_ptr<const void>> paint_keep_;
};

}  // namespace vl::interp::detail

/*
 * Guards the drawing calls: each public method passes on to its do_ counterpart only while the
 * device is enabled. Clips and groups share one stack, layers_, so they must be popped in exact
 * reverse order of pushing. A pop that doesn't match disables the device, and later calls then do
 * nothing.
 */
#include "interp/device.hpp"

#include "base/log.hpp"

namespace vl::interp {

namespace {
constexpr const char* kTarget = "vellarin::interp";
}

void Device::set_soft_mask(const SoftMask* mask) {
  if (enabled_) do_set_soft_mask(mask);
}

void Device::set_blend_mode(BlendMode mode) {
  if (enabled_) do_set_blend_mode(mode);
}

void Device::draw_path(const Path& path, const content::Matrix& transform, const Paint& paint, const DrawMode& mode) {
  if (enabled_) do_draw_path(path, transform, paint, mode);
}

void Device::draw_rect(const cos::Rect& rect, const content::Matrix& transform, const Paint& paint,
                       const DrawMode& mode) {
  if (enabled_) do_draw_rect(rect, transform, paint, mode);
}

void Device::do_draw_rect(const cos::Rect& rect, const content::Matrix& transform, const Paint& paint,
                          const DrawMode& mode) {
  Path path;
  // The path takes a corner and a size: x0 10 and x1 30 become a width of 20. The do_ method is
  // called directly because draw_rect has already checked enabled_.
  path.rect(rect.x0, rect.y0, rect.x1 - rect.x0, rect.y1 - rect.y0);
  do_draw_path(path, transform, paint, mode);
}

void Device::push_clip_path(const Path& path, FillRule rule) {
  if (!enabled_) return;
  layers_.push_back(Layer::Clip);
  do_push_clip_path(path, rule);
}

void Device::pop_clip_path() {
  // The do_ method runs only after a matching push, so a device that keeps its own clip stack sees
  // balanced calls.
  if (pop(Layer::Clip)) do_pop_clip_path();
}

void Device::push_transparency_group(float opacity, const SoftMask* mask, BlendMode mode, GroupKind kind) {
  if (!enabled_) return;
  layers_.push_back(Layer::Group);
  do_push_transparency_group(opacity, mask, mode, kind);
}

void Device::pop_transparency_group() {
  if (pop(Layer::Group)) do_pop_transparency_group();
}

void Device::draw_glyph(const Glyph& glyph, const content::Matrix& transform, const content::Matrix& glyph_transform,
                        const Paint& paint, const GlyphMode& mode) {
  if (enabled_) do_draw_glyph(glyph, transform, glyph_transform, paint, mode);
}

void Device::draw_image(const Image& image, const content::Matrix& transform) {
  if (enabled_) do_draw_image(image, transform);
}

void Device::begin_marked_content(std::string_view tag, const cos::Dictionary* properties) {
  if (enabled_) do_begin_marked_content(tag, properties);
}

void Device::end_marked_content() {
  if (enabled_) do_end_marked_content();
}

// Marked content is ignored unless a device overrides these. It is not kept in layers_, so an
// unmatched end does not disable the device.
void Device::do_begin_marked_content(std::string_view, const cos::Dictionary*) {}
void Device::do_end_marked_content() {}

bool Device::pop(Layer layer) {
  if (!enabled_) return false;
  // After a clip and then a group are pushed, popping the clip fails here because the group is on
  // top.
  if (layers_.empty() || layers_.back() != layer) {
    VL_LOG(Error, kTarget, "unmatched " << (layer == Layer::Clip ? "clip" : "group") << " pop; the device is disabled");
    enabled_ = false;
    return false;
  }
  layers_.pop_back();
  return true;
}

void LayerScope::unwind(Device& device, std::size_t depth) {
  // Pops until depth layers remain: 5 open with depth 2 means three pops. The enabled() test is
  // needed for the loop to end, since a disabled device removes nothing from its stack. Choosing
  // the pop by the top layer keeps it matched.
  while (device.enabled() && device.depth() > depth) {
    if (device.layers().back() == Device::Layer::Clip) {
      device.pop_clip_path();
    } else {
      device.pop_transparency_group();
    }
  }
}

}  // namespace vl::interp

// interp::Device: what the interpreter draws into. The public operations
// are not virtual: the base checks that clip layers and transparency groups
// open and close in order, then calls the protected hooks a device
// implements. A pop that does not match the innermost open layer disables
// the device (it draws nothing more) instead of corrupting its state.
//
// Thread-safety: a device belongs to one thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "content/matrix.hpp"
#include "cos/object.hpp"
#include "cos/rect.hpp"
#include "interp/blend_mode.hpp"
#include "interp/glyph.hpp"
#include "interp/image.hpp"
#include "interp/paint.hpp"
#include "interp/path.hpp"
#include "interp/soft_mask.hpp"
#include "interp/stroke.hpp"

namespace vl::interp {

// How a glyph is drawn: filled, stroked (with the given style), or not at
// all (invisible text, still reported to devices that collect text).
struct GlyphMode {
  enum class Kind { Fill, Stroke, Invisible };
  Kind kind = Kind::Fill;
  StrokeStyle stroke;  // Stroke only
};

// How the elements of a transparency group meet: an isolated group starts
// from a transparent backdrop instead of what lies beneath it; in a
// knockout group each element replaces what the earlier ones left there,
// as if it alone were drawn over the group's backdrop.
struct GroupKind {
  bool isolated = false;
  bool knockout = false;
};

class Device {
 public:
  enum class Layer { Clip, Group };

  Device() = default;
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;
  virtual ~Device() = default;

  // nullptr clears the current soft mask.
  void set_soft_mask(const SoftMask* mask);
  void set_blend_mode(BlendMode mode);
  // The path is in user space; transform maps it to the device.
  void draw_path(const Path& path, const content::Matrix& transform, const Paint& paint, const DrawMode& mode);
  void draw_rect(const cos::Rect& rect, const content::Matrix& transform, const Paint& paint, const DrawMode& mode);
  // The path is in device space.
  void push_clip_path(const Path& path, FillRule rule);
  void pop_clip_path();
  void push_transparency_group(float opacity, const SoftMask* mask, BlendMode mode, GroupKind kind = {});
  void pop_transparency_group();
  // glyph_transform maps glyph space to user space, transform user space
  // to the device.
  void draw_glyph(const Glyph& glyph, const content::Matrix& transform, const content::Matrix& glyph_transform,
                  const Paint& paint, const GlyphMode& mode);
  void draw_image(const Image& image, const content::Matrix& transform);
  // properties: the inline dictionary or the resolved /Properties entry.
  void begin_marked_content(std::string_view tag, const cos::Dictionary* properties);
  void end_marked_content();

  // Open clip layers and groups, innermost last.
  const std::vector<Layer>& layers() const { return layers_; }
  std::size_t depth() const { return layers_.size(); }
  // False after an unmatched pop.
  bool enabled() const { return enabled_; }

 protected:
  virtual void do_set_soft_mask(const SoftMask* mask) = 0;
  virtual void do_set_blend_mode(BlendMode mode) = 0;
  virtual void do_draw_path(const Path& path, const content::Matrix& transform, const Paint& paint,
                            const DrawMode& mode) = 0;
  // By default the rectangle is drawn as a closed path.
  virtual void do_draw_rect(const cos::Rect& rect, const content::Matrix& transform, const Paint& paint,
                            const DrawMode& mode);
  virtual void do_push_clip_path(const Path& path, FillRule rule) = 0;
  virtual void do_pop_clip_path() = 0;
  virtual void do_push_transparency_group(float opacity, const SoftMask* mask, BlendMode mode, GroupKind kind) = 0;
  virtual void do_pop_transparency_group() = 0;
  virtual void do_draw_glyph(const Glyph& glyph, const content::Matrix& transform,
                             const content::Matrix& glyph_transform, const Paint& paint, const GlyphMode& mode) = 0;
  virtual void do_draw_image(const Image& image, const content::Matrix& transform) = 0;
  virtual void do_begin_marked_content(std::string_view tag, const cos::Dictionary* properties);
  virtual void do_end_marked_content();

 private:
  bool pop(Layer layer);

  std::vector<Layer> layers_;
  bool enabled_ = true;
};

// Unwinds a device to the depth it had when the scope began, closing
// whatever was opened since, innermost first: on every path out of a
// scope, early returns and stops included.
class LayerScope {
 public:
  explicit LayerScope(Device& device) : device_(device), depth_(device.depth()) {}
  LayerScope(const LayerScope&) = delete;
  LayerScope& operator=(const LayerScope&) = delete;
  ~LayerScope() { unwind(device_, depth_); }

  std::size_t depth() const { return depth_; }
  // Closes layers of device down to depth.
  static void unwind(Device& device, std::size_t depth);

 private:
  Device& device_;
  std::size_t depth_;
};

}  // namespace vl::interp

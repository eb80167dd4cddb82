// External objects (forms and images), inline images and shadings.
#include "cos/names.hpp"
#include "image/image_object.hpp"
#include "paint/pattern.hpp"
#include "run/form.hpp"
#include "run/painter.hpp"

namespace vl::interp::detail {

namespace names = cos::names;

namespace {

// Maps an image's pixel grid (0..width, 0..height, y down) onto the unit
// square of user space.
content::Matrix image_grid(const Image& image) {
  // For an image of 200 by 100 the pixel corner (0, 0) goes to (0, 1) and (200, 100) to (1, 0).
  // Width and height must not be zero.
  return content::Matrix{1.0 / image.width, 0, 0, -1.0 / image.height, 0, 1};
}

}  // namespace

void Painter::xobject(base::ByteSpan name) {
  Holder holder;
  const cos::Object* value = resources_.find(Resources::Category::XObject, name, holder);
  const cos::Stream* stream = value ? value->as_stream() : nullptr;
  if (!stream) {
    state_.warn(Warning::Kind::DamagedContent,
                "the external object " + std::string(base::as_chars(name)) + " is missing");
    return;
  }
  // Hidden objects are dropped before their kind is looked at, so they raise no warning about it.
  if (!visible(stream->dict.get(names::kOC))) return;
  Holder subtype_holder;
  const base::ByteVec* subtype = name_entry(state_.file, stream->dict, names::kSubtype, subtype_holder);
  const std::string_view kind = subtype ? base::as_chars(*subtype) : std::string_view();
  if (kind == names::kForm) {
    draw_form(value, holder);
  } else if (kind == names::kImage) {
    // The resource's object id travels with the image as its source; inline images get none.
    draw_image_xobject(*stream, holder, resources_.id_of(Resources::Category::XObject, name));
  } else if (kind != names::kPS) {
    // An object without a subtype has an empty kind and ends up here too. PostScript objects are
    // skipped silently.
    state_.warn(Warning::Kind::DamagedContent, "an external object of an unknown kind was skipped");
  }
}

void Painter::draw_form(const cos::Object* form, Holder holder) {
  if (!drawing()) return;
  // Must live until run_form returns, so that forms inside this one count as deeper. A form that
  // draws itself is stopped this way; the guard has then already reported the limit.
  NestingGuard guard(state_);
  if (!guard.ok()) return;
  run_form(state_, device_, *form->as_stream(), holder, resources_);
}

void Painter::draw_image_xobject(const cos::Stream& stream, Holder holder, std::optional<cos::ObjectId> source) {
  if (!drawing()) return;
  std::optional<ImageObject> image = ImageObject::from_stream(state_, stream, holder, resources_);
  if (!image) return;
  image->source = source;
  draw_image(*image);
}

void Painter::inline_image(const content::InlineImage& inline_image) {
  if (!drawing()) return;
  std::optional<ImageObject> image = ImageObject::from_inline(state_, inline_image, resources_);
  if (image) draw_image(*image);
}

void Painter::draw_image(ImageObject& image) {
  sync_device();
  std::optional<Paint> mask_paint;
  // A mask has no colours of its own and is painted with the fill paint; if there is none, nothing
  // is drawn. The image only points at the local mask_paint, so that pointer is good no longer
  // than this call.
  if (image.is_mask) {
    mask_paint = paint(false);
    if (!mask_paint) return;
    image.paint = &*mask_paint;
  }
  image.alpha = gs().fill_alpha;
  // Goes from pixels to the unit square and from there through the ctm to device space.
  const content::Matrix placement = image_grid(image).multiply(gs().ctm);
  device_.draw_image(image, placement);
}

void Painter::shade(base::ByteSpan name) {
  if (!drawing()) return;
  Holder holder;
  const cos::Object* value = resources_.find(Resources::Category::Shading, name, holder);
  const std::shared_ptr<const Shading> shading = Shading::load(state_, value, &resources_);
  if (!shading) return;
  // The shading covers whatever the clip leaves of the canvas.
  ShadingPaint shading_paint(state_, shading, gs().ctm, false);
  // The paint points at the local shading_paint, which has to outlive the draw_rect call below.
  Paint p{&shading_paint};
  p.opacity = gs().fill_alpha;
  sync_device();
  // The canvas is already in device space, hence the identity matrix. The ctm matters only to the
  // shading itself, which received it above.
  const cos::Rect& c = state_.canvas;
  device_.draw_rect(c, content::Matrix::identity(), p, Fill{FillRule::NonZero});
}

}  // namespace vl::interp::detail

#include "image/image_object.hpp"

#include "colour/load_colour_space.hpp"
#include "cos/names.hpp"
#include "resources/resources.hpp"
#include "run/run_state.hpp"

namespace vl::interp::detail {

namespace names = cos::names;

namespace {

// The entry under its full key, or for inline images under its short one.
const cos::Object* lookup(const cos::Dictionary& dict, bool is_inline, std::string_view key, std::string_view short_key) {
  if (const cos::Object* o = dict.get(key)) return o;
  return is_inline ? dict.get(short_key) : nullptr;
}

bool is_jpx(const cos::Document& doc, const cos::Object* filter) {
  Holder holder;
  const cos::Object* f = resolve(doc, filter, holder);
  if (!f) return false;
  if (f->is_name(names::kJPXDecode)) return true;
  if (const cos::Object::Array* list = f->as_array(); list && !list->empty()) return list->back().is_name(names::kJPXDecode);
  return false;
}

}  // namespace

std::optional<ImageObject> ImageObject::read(RunState& state, const cos::Dictionary& dict, bool is_inline,
                                             const Resources& resources) {
  const cos::Document& doc = state.file;
  ImageObject image;
  image.is_inline = is_inline;
  const auto width = number(doc, lookup(dict, is_inline, names::kWidth, names::kW));
  const auto height = number(doc, lookup(dict, is_inline, names::kHeight, names::kH));
  if (!width || !height || !(*width >= 1) || !(*height >= 1) || *width > 4294967295.0 || *height > 4294967295.0) {
    state.warn(Warning::Kind::DamagedContent, "an image has no usable size");
    return std::nullopt;
  }
  image.width = static_cast<std::uint32_t>(*width);
  image.height = static_cast<std::uint32_t>(*height);
  Holder holder;
  const cos::Object* mask = resolve(doc, lookup(dict, is_inline, names::kImageMask, names::kIM), holder);
  image.is_mask = mask && mask->as_bool().value_or(false);
  const cos::Object* interpolate = resolve(doc, lookup(dict, is_inline, names::kInterpolate, names::kI), holder);
  image.interpolate = interpolate && interpolate->as_bool().value_or(false);
  const auto bpc = number(doc, lookup(dict, is_inline, names::kBitsPerComponent, names::kBPC));
  image.bits_per_component = image.is_mask ? 1 : static_cast<int>(bpc.value_or(8));
  if (image.is_mask) {
    image.components = 1;
  } else {
    const cos::Object* cs = lookup(dict, is_inline, names::kColorSpace, names::kCS);
    const bool jpx = is_jpx(doc, lookup(dict, is_inline, names::kFilter, names::kF));
    if (cs) {
      Holder cs_holder;
      const cos::Object* resolved = resolve(doc, cs, cs_holder);
      image.space = resolved && resolved->as_name()
                        ? load_named_colour_space(state, *resolved->as_name(), &resources)
                        : load_colour_space(state, cs, &resources);
    }
    if (!image.space && !jpx) {
      state.warn(Warning::Kind::DamagedContent, "an image has no usable colour space");
      return std::nullopt;
    }
    image.components = image.space ? static_cast<int>(image.space->components()) : 3;
    if (image.space && image.space->family() == ColourSpace::Family::Pattern) return std::nullopt;
  }
  image.has_alpha = dict.contains_key(names::kSMask) || dict.contains_key(names::kMask) ||
                    number(doc, dict.get(names::kSMaskInData)).value_or(0) != 0;
  if (!state.charge_pixels(std::uint64_t{image.width} * image.height)) return std::nullopt;
  return image;
}

}  // namespace vl::interp::detail

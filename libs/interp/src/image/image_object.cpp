/*
 * Turns an image's dictionary into an ImageObject and, on request, its data into pixels with
 * opacity. from_stream and from_inline both end in read, which checks the entries, collects the
 * masks and charges the page's pixel budget; the sample data waits for decode or decode_stencil.
 * decode reads samples, settles a colour space, converts to sRGB and then looks for one source of
 * opacity. Buffers are handed on by move, so what a later step needs is taken out first. The image
 * keeps a pointer to its RunState, which must outlive it.
 */
#include "image/image_object.hpp"

#include <algorithm>
#include <cmath>

#include "base/parallel_chunks.hpp"
#include "colour/load_colour_space.hpp"
#include "cos/names.hpp"
#include "image/image_samples.hpp"
#include "image/mask_reduction.hpp"
#include "resources/resources.hpp"
#include "run/run_state.hpp"

namespace vl::interp::detail {

namespace names = cos::names;

namespace {

// The entry under its full key, or for inline images under its short one.
const cos::Object* lookup(const cos::Dictionary& dict, bool is_inline, std::string_view key,
                          std::string_view short_key) {
  // The full key wins when an inline image carries both. Short keys count for nothing in an
  // XObject: /W alone gives it no width.
  if (const cos::Object* o = dict.get(key)) return o;
  return is_inline ? dict.get(short_key) : nullptr;
}

bool is_jpx(const cos::Document& doc, const cos::Object* filter) {
  Holder holder;
  const cos::Object* f = resolve(doc, filter, holder);
  if (!f) return false;
  if (f->is_name(names::kJPXDecode)) return true;
  // The last filter is the one that yields samples: [/FlateDecode /JPXDecode] is JPX, the reverse
  // order is not.
  if (const cos::Object::Array* list = f->as_array(); list && !list->empty()) {
    return list->back().is_name(names::kJPXDecode);
  }
  return false;
}

bool valid_bits(double bits) { return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16; }

std::optional<std::uint32_t> side(const cos::Document& doc, const cos::Object* value) {
  const auto v = number(doc, value);
  // Written as !(v >= 1) so that NaN fails too. The upper bound, 2^32 − 1, keeps the cast defined;
  // a fraction is cut off, so 2.7 gives 2 and 0.5 gives none.
  if (!v || !(*v >= 1) || *v > 4294967295.0) return std::nullopt;
  return static_cast<std::uint32_t>(*v);
}

std::shared_ptr<const cos::Stream> share(const cos::Stream& stream, const Holder& holder) {
  // With a holder, the result points at the stream but shares the holder's ownership, so the
  // loaded object lives as long as the image and nothing is copied. Without one, nothing here
  // would keep the stream alive, so it is copied.
  return holder ? std::shared_ptr<const cos::Stream>(holder, &stream) : std::make_shared<const cos::Stream>(stream);
}

// A soft mask's or a mask's own dictionary.
struct MaskImage {
  SampleLayout layout;
  std::vector<double> decode;
  bool interpolate = false;
};

std::optional<MaskImage> mask_image(const cos::Document& doc, const cos::Stream& stream, bool stencil) {
  MaskImage m;
  const auto w = side(doc, stream.dict.get(names::kWidth));
  const auto h = side(doc, stream.dict.get(names::kHeight));
  if (!w || !h) return std::nullopt;
  m.layout.width = *w;
  m.layout.height = *h;
  const double bits = number_entry(doc, stream.dict, names::kBitsPerComponent).value_or(stencil ? 1 : 8);
  // A stencil is one bit a sample whatever its dictionary says. A soft mask with an unusable
  // depth, such as 3, is read as 8 bits, where read would refuse the image itself.
  m.layout.bits = stencil ? 1 : valid_bits(bits) ? static_cast<int>(bits) : 8;
  m.decode = numbers_entry(doc, stream.dict, names::kDecode).value_or(std::vector<double>{});
  if (m.decode.size() < 2) m.decode = {0, 1};
  m.interpolate = bool_entry(doc, stream.dict, names::kInterpolate).value_or(false);
  return m;
}

// The scales say how many declared samples one decoded pixel spans: 4000 declared and 1000 decoded
// give 4. The plane's own sides are the divisors, so they must be set, and not zero, before the
// call.
void place(ImagePixels& pixels, std::uint32_t declared_width, std::uint32_t declared_height, bool interpolate) {
  pixels.interpolate = interpolate;
  pixels.x_scale = static_cast<float>(static_cast<double>(declared_width) / pixels.width);
  pixels.y_scale = static_cast<float>(static_cast<double>(declared_height) / pixels.height);
}

std::shared_ptr<const ColourSpace> device_space(std::uint32_t components) {
  if (components == 1) return device_gray();
  if (components == 3) return device_rgb();
  if (components == 4) return device_cmyk();
  return nullptr;
}

// Colours stored premultiplied by a soft mask with /Matte made straight:
// c = m + (c' − m) / a.
void unmatte(ImagePixels& colour, const ImagePixels& alpha, const Colour& matte) {
  const std::size_t channels = colour.channels();
  const std::array<std::uint8_t, 4> m = matte.rgba8();
  for (std::size_t i = 0, n = std::size_t{colour.width} * colour.height; i < n; ++i) {
    const int a = alpha.bytes[i];
    // At 0 the colour is lost and the division impossible; at 255 the formula gives the stored
    // value back.
    if (a == 0 || a == 255) continue;
    for (std::size_t c = 0; c < channels; ++c) {
      std::uint8_t& v = colour.bytes[i * channels + c];
      // With m = 0, v = 64 and a = 128 this is 64 * 255 / 128 = 127. A stored value too large for
      // its opacity goes past a byte (v = 200 with a = 100 gives 510), hence the clamp.
      const int straight = m[c] + (static_cast<int>(v) - m[c]) * 255 / a;
      v = static_cast<std::uint8_t>(std::clamp(straight, 0, 255));
    }
  }
}

}  // namespace

std::optional<ImageObject> ImageObject::from_stream(RunState& state, const cos::Stream& stream, const Holder& holder,
                                                    const Resources& resources) {
  return read(state, share(stream, holder), false, resources);
}

std::optional<ImageObject> ImageObject::from_inline(RunState& state, const content::InlineImage& image,
                                                    const Resources& resources) {
  // The data with its filters under their full names, so that one reader
  // serves both kinds.
  cos::Dictionary dict = image.dictionary;
  // is_jpx and last_filter_params ask for the full names without going through lookup, so the
  // short entries are copied over. A full key already there is kept. Other short keys can stay, as
  // read finds them through lookup.
  if (!dict.contains_key(names::kFilter)) {
    if (const cos::Object* f = dict.get(names::kF)) dict.set(names::kFilter, *f);
  }
  if (!dict.contains_key(names::kDecodeParms)) {
    if (const cos::Object* p = dict.get(names::kDP)) dict.set(names::kDecodeParms, *p);
  }
  return read(state, std::make_shared<const cos::Stream>(std::move(dict), image.data), true, resources);
}

std::optional<ImageObject> ImageObject::read(RunState& state, std::shared_ptr<const cos::Stream> stream, bool is_inline,
                                             const Resources& resources) {
  const cos::Document& doc = state.file;
  const cos::Dictionary& dict = stream->dict;
  ImageObject image(state);
  image.is_inline = is_inline;
  const auto width = side(doc, lookup(dict, is_inline, names::kWidth, names::kW));
  const auto height = side(doc, lookup(dict, is_inline, names::kHeight, names::kH));
  if (!width || !height) {
    state.warn(Warning::Kind::DamagedContent, "an image has no usable size");
    return std::nullopt;
  }
  image.width = *width;
  image.height = *height;
  Holder holder;
  const cos::Object* mask = resolve(doc, lookup(dict, is_inline, names::kImageMask, names::kIM), holder);
  image.is_mask = mask && mask->as_bool().value_or(false);
  const cos::Object* interpolate = resolve(doc, lookup(dict, is_inline, names::kInterpolate, names::kI), holder);
  image.interpolate = interpolate && interpolate->as_bool().value_or(false);
  image.decode_ = numbers(doc, lookup(dict, is_inline, names::kDecode, names::kD)).value_or(std::vector<double>{});
  const bool jpx = is_jpx(doc, dict.get(names::kFilter));
  if (image.is_mask) {
    image.components = 1;
    image.bits_per_component = 1;
    if (image.decode_.size() < 2) image.decode_ = {0, 1};
  } else {
    const auto bits = number(doc, lookup(dict, is_inline, names::kBitsPerComponent, names::kBPC));
    // JPX data gets past a bad entry, with 8 stored in its place; for other images it ends the
    // reading. A missing entry means 8 for both.
    if (bits && !valid_bits(*bits) && !jpx) {
      state.warn(Warning::Kind::DamagedContent, "an image has an unusable number of bits per component");
      return std::nullopt;
    }
    image.bits_per_component = bits && valid_bits(*bits) ? static_cast<int>(*bits) : 8;
    if (const cos::Object* cs = lookup(dict, is_inline, names::kColorSpace, names::kCS)) {
      Holder cs_holder;
      const cos::Object* resolved = resolve(doc, cs, cs_holder);
      image.space = resolved && resolved->as_name() ? load_named_colour_space(state, *resolved->as_name(), &resources)
                                                    : load_colour_space(state, cs, &resources);
    }
    if (!image.space && !jpx) {
      state.warn(Warning::Kind::DamagedContent, "an image has no usable colour space");
      return std::nullopt;
    }
    if (image.space && image.space->family() == ColourSpace::Family::Pattern) return std::nullopt;
    // Without a declared space, which at this point means JPX, 3 is provisional: decode goes by
    // the component count of the samples.
    image.components = image.space ? static_cast<int>(image.space->components()) : 3;
    if (!is_inline) {
      Holder mask_holder;
      if (const cos::Stream* smask = stream_entry(doc, dict, names::kSMask, mask_holder)) {
        // share takes its own reference to the holder, so mask_holder can be used again for /Mask
        // below.
        image.smask_ = share(*smask, mask_holder);
      }
      const cos::Object* m = entry(doc, dict, names::kMask, mask_holder);
      if (m && m->as_stream()) {
        image.mask_ = share(*m->as_stream(), mask_holder);
      } else if (m && m->as_array()) {
        image.colour_key_ = numbers(doc, m).value_or(std::vector<double>{});
      }
      image.smask_in_data_ = jpx && number(doc, dict.get(names::kSMaskInData)).value_or(0) != 0;
    } else if (const cos::Object* m = dict.get(names::kMask); m && m->as_array()) {
      image.colour_key_ = numbers(doc, m).value_or(std::vector<double>{});
    }
    // Set from what the dictionary promises; decode may still return no alpha when the mask cannot
    // be read.
    image.has_alpha = image.smask_ || image.mask_ || !image.colour_key_.empty() || image.smask_in_data_;
  }
  // Charged last, so that an image refused above costs the page nothing; run_codec counts on the
  // declared size being charged by then. The product is taken in 64 bits because two 32-bit sides
  // can overflow 32.
  if (!state.charge_pixels(std::uint64_t{image.width} * image.height)) return std::nullopt;
  image.stream_ = std::move(stream);
  return image;
}

// GCC 12 at -O2 and above takes moving the optional alpha planes for
// reading them unset.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
std::shared_ptr<const DecodedImage> ImageObject::decode(const ImageHint& hint) const {
  RunState& state = *state_;
  if (is_mask) return nullptr;
  SampleLayout layout{width, height, static_cast<std::uint32_t>(components), bits_per_component,
                      space && space->family() == ColourSpace::Family::Indexed};
  std::optional<ImageSamples> samples;
  std::optional<FilteredData> mask_data;
  // Read ahead of the colours for the layout filter_ahead needs; soft_mask reads it again. When
  // the mask has no usable size, the colours are read alone and soft_mask gives the warning.
  const std::optional<MaskImage> mask = smask_ ? mask_image(state.file, *smask_, false) : std::nullopt;
  if (mask) {
    // While the colours decode, another thread (when one is free) inflates
    // the soft mask and has the colour space make its byte transform: the
    // three are apart until the colours are converted.
    base::for_each_chunk_helped(2, [&](std::size_t chunk) {
      if (chunk == 0) {
        samples = read_image_samples(state, *stream_, layout, hint, "an image");
      } else {
        // filter_ahead is given no RunState, so the warnings of this step come from the other
        // chunk. A filter error travels inside mask_data until soft_mask reports it.
        mask_data = filter_ahead(*smask_, mask->layout);
        if (space) static_cast<void>(space->convert_bytes({}, {}));
      }
    });
  } else {
    samples = read_image_samples(state, *stream_, layout, hint, "an image");
  }
  if (!samples) return nullptr;
  // The declared space when it fits the samples, else what the data says.
  std::shared_ptr<const ColourSpace> cs = space;
  // The data decides the component count. A one-channel JPEG under a three-component space fails
  // this test and is drawn as gray, while JPX data may first offer a space of its own.
  if (!cs || cs->components() != samples->components) {
    cs = samples->own_space && samples->own_space->components() == samples->components
             ? samples->own_space
             : device_space(samples->components);
    if (!cs) {
      state.warn(Warning::Kind::DamagedContent, "an image's data does not fit its colour space");
      return nullptr;
    }
  }
  std::optional<base::ByteVec> key_alpha;
  // A colour key yields to either kind of mask. It compares raw samples, so it must be worked out
  // before unpack_levels takes them.
  if (!colour_key_.empty() && !smask_ && !mask_) key_alpha = colour_key_alpha(*samples, colour_key_);
  std::optional<base::ByteVec> jpx_alpha = std::move(samples->alpha);
  const bool jpx = samples->from_jpx;
  std::optional<SampleLevels> levels = unpack_levels(std::move(*samples));
  if (!levels) return nullptr;
  // JPX samples ignore the image's /Decode: the empty span makes decode_pairs give the default.
  const std::vector<double> decode_array = decode_pairs(
      jpx ? std::span<const double>() : std::span<const double>(decode_), *cs, levels->components, levels->max_level);
  std::optional<ImagePixels> colour = levels_to_srgb(std::move(*levels), *cs, decode_array);
  if (!colour) {
    state.limit("an image could not be converted: out of memory");
    return nullptr;
  }
  place(*colour, width, height, interpolate);
  auto out = std::make_shared<DecodedImage>();
  // One source of opacity is used, in this order: /SMask, /Mask as a stencil, the colour key, the
  // JPX channel. A mask that fails to decode does not hand over to the next; the image is then
  // opaque.
  if (smask_) {
    out->alpha = soft_mask(hint, *colour, std::move(mask_data));
  } else if (mask_) {
    out->alpha = stencil_mask(hint);
  } else {
    std::optional<base::ByteVec> alpha = key_alpha        ? std::move(key_alpha)
                                         : smask_in_data_ ? std::move(jpx_alpha)
                                                          : std::nullopt;
    // Opacity needs exactly one byte per colour pixel; a plane of another size is left out.
    if (alpha && alpha->size() == std::size_t{colour->width} * colour->height) {
      ImagePixels a;
      a.width = colour->width;
      a.height = colour->height;
      a.bytes = std::move(*alpha);
      place(a, width, height, interpolate);
      out->alpha = std::move(a);
    }
  }
  // Moved only now because soft_mask may rewrite the colours in place for /Matte.
  out->colour = std::move(*colour);
  return out;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

std::optional<ImagePixels> ImageObject::soft_mask(const ImageHint& hint, ImagePixels& colour,
                                                  std::optional<FilteredData> filtered) const {
  RunState& state = *state_;
  const std::optional<MaskImage> m = mask_image(state.file, *smask_, false);
  if (!m) {
    state.warn(Warning::Kind::DamagedContent, "a soft mask has no usable size; the image is drawn without it");
    return std::nullopt;
  }
  std::optional<ImageSamples> samples =
      read_image_samples(state, *smask_, m->layout, hint, "a soft mask", std::move(filtered));
  if (!samples) return std::nullopt;
  // The gray channel only, whatever else a broken mask carries.
  std::optional<ImagePixels> alpha = samples_to_alpha(std::move(*samples), m->decode);
  if (!alpha) return std::nullopt;
  place(*alpha, m->layout.width, m->layout.height, m->interpolate);
  // Undoing the matte pairs alpha byte i with pixel i, so it needs planes of equal size and one
  // matte number per component. It has to come before box_mask_to, which may change the mask's
  // size.
  if (const auto matte = numbers_entry(state.file, smask_->dict, names::kMatte);
      matte && space && matte->size() == space->components() && alpha->width == colour.width &&
      alpha->height == colour.height) {
    Components c{};
    for (std::size_t i = 0; i < matte->size() && i < kMaxComponents; ++i) c[i] = static_cast<float>((*matte)[i]);
    unmatte(colour, *alpha, space->convert(std::span<const float>(c.data(), matte->size()), 1));
  }
  if (std::optional<ImagePixels> boxed = box_mask_to(*alpha, colour.width, colour.height, hint)) return boxed;
  return alpha;
}

std::optional<ImagePixels> ImageObject::stencil_mask(const ImageHint& hint) const {
  RunState& state = *state_;
  const std::optional<MaskImage> m = mask_image(state.file, *mask_, true);
  if (!m) return std::nullopt;
  std::optional<ImageSamples> samples = read_image_samples(state, *mask_, m->layout, hint, "a mask");
  if (!samples) return std::nullopt;
  // No size is passed, so the mask is not boxed down. A sample that decodes to 0 gives 255: with
  // the default /Decode the image shows where the mask holds 0.
  std::optional<ImagePixels> alpha = samples_to_coverage(std::move(*samples), m->decode);
  if (alpha) place(*alpha, m->layout.width, m->layout.height, m->interpolate);
  return alpha;
}

std::shared_ptr<const ImagePixels> ImageObject::decode_stencil(const ImageHint& hint) const {
  // The counterpart of the test in decode: an image answers one of the two calls and gives null to
  // the other.
  if (!is_mask) return nullptr;
  SampleLayout layout{width, height, 1, 1, false};
  std::optional<ImageSamples> samples = read_image_samples(*state_, *stream_, layout, hint, "a stencil mask");
  if (!samples) return nullptr;
  // Data of another size than declared keeps its own.
  const bool as_declared = samples->width == width && samples->height == height;
  std::optional<ImagePixels> coverage =
      samples_to_coverage(std::move(*samples), decode_, as_declared ? hint : ImageHint{});
  if (!coverage) return nullptr;
  // Taken from the final plane, the scales cover both boxing and data of another size: 1000
  // declared and 250 left give 4.
  place(*coverage, width, height, interpolate);
  return std::make_shared<const ImagePixels>(std::move(*coverage));
}

}  // namespace vl::interp::detail

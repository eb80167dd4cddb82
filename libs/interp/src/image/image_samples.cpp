/*
 * Gets an image's raw samples out of its stream. plan_filters splits the filter chain into general
 * filters and an image codec in last place; the general ones run first, then run_codec decodes
 * what they gave, or, with no codec, the bytes themselves become samples of the declared layout.
 * filter_ahead can do the general part early, and its result is then passed to read_image_samples.
 * Samples from a codec have the size and component count of the coded data, so callers must go by
 * the result and not by the layout they asked for.
 */
#include "image/image_samples.hpp"

#include <algorithm>

#include "base/fallible.hpp"
#include "colour/icc_space.hpp"
#include "cos/names.hpp"
#include "detail/resolve.hpp"
#include "filters/decode.hpp"
#include "filters/limits.hpp"
#include "imaging/ccitt.hpp"
#include "imaging/dct.hpp"
#include "imaging/jbig2.hpp"
#include "imaging/jpx.hpp"
#include "imaging/limits.hpp"
#include "run/run_state.hpp"

namespace vl::interp::detail {

namespace names = cos::names;

namespace {

// Bytes a general filter may give an image codec (JPEG, JPEG 2000, JBIG2 or
// fax data compressed once more): such data is far smaller than this.
constexpr std::uint64_t kMaxCodedImageBytes = std::uint64_t{256} << 20;

bool is_codec(filters::Filter::Kind kind) {
  using Kind = filters::Filter::Kind;
  return kind == Kind::Dct || kind == Kind::Jpx || kind == Kind::Jbig2 || kind == Kind::CcittFax;
}

// The /DecodeParms dictionary of the last filter: the dictionary itself, or
// the last slot of an array of them.
const cos::Dictionary* last_filter_params(const cos::Document& doc, const cos::Dictionary& dict, Holder& holder) {
  const cos::Object* parms = entry(doc, dict, names::kDecodeParms, holder);
  if (!parms) return nullptr;
  if (const cos::Object::Array* list = parms->as_array()) {
    if (list->empty()) return nullptr;
    // The codec is the last filter, so its parameters sit in the last slot. A null there, or
    // another kind of object, gives nullptr and with it the defaults. The result points into what
    // holder keeps loaded, so holder must outlive it.
    const cos::Object* last = resolve(doc, &list->back(), holder);
    return last && last->kind() == cos::Object::Kind::Dictionary ? last->as_dict() : nullptr;
  }
  return parms->kind() == cos::Object::Kind::Dictionary ? parms->as_dict() : nullptr;
}

std::int64_t int_param(const cos::Document& doc, const cos::Dictionary* params, std::string_view key,
                       std::int64_t fallback) {
  return params ? integer_entry(doc, *params, key).value_or(fallback) : fallback;
}

bool bool_param(const cos::Document& doc, const cos::Dictionary* params, std::string_view key, bool fallback) {
  return params ? bool_entry(doc, *params, key).value_or(fallback) : fallback;
}

void warn_all(RunState& state, std::string_view what, const std::vector<std::string>& warnings) {
  for (const std::string& w : warnings) state.warn(Warning::Kind::DamagedContent, std::string(what) + ": " + w);
}

std::uint32_t to_u32(std::int64_t v, std::uint32_t fallback) {
  // Zero, negatives and values over 32 bits give the fallback: a /Columns of −5 becomes 1728.
  return v > 0 && v <= 0xffffffffLL ? static_cast<std::uint32_t>(v) : fallback;
}

// Bilevel rows from a fax or JBIG2 decoder, padded to the declared height
// with rows of white (the paper the data did not reach).
ImageSamples bilevel(imaging::BilevelImage image, std::uint32_t declared_height, std::uint8_t white) {
  ImageSamples out;
  out.width = image.width;
  out.height = std::max(image.height, declared_height);
  out.components = 1;
  out.bits = 1;
  out.data = std::move(image.rows);
  // Rows beyond the declared height are kept and missing ones added: 1700 decoded of 2200 declared
  // gives 500 white rows. row_bytes depends on the fields set above. When the memory cannot be
  // had, the image keeps its decoded height.
  if (out.height > image.height && !base::try_resize(out.data, out.row_bytes() * out.height, white)) {
    out.height = image.height;
  }
  return out;
}

// The 8-bit samples of a continuous-tone codec.
ImageSamples eight_bit(imaging::SampleImage image) {
  ImageSamples out;
  out.width = image.width;
  out.height = image.height;
  out.components = image.components;
  out.bits = 8;
  out.data = std::move(image.samples);
  return out;
}

std::shared_ptr<const ColourSpace> jpx_space(const imaging::JpxImage& image) {
  switch (image.colour) {
    case imaging::JpxColour::Gray: return device_gray();
    case imaging::JpxColour::Srgb: return device_rgb();
    case imaging::JpxColour::Cmyk: return device_cmyk();
    case imaging::JpxColour::Icc: return make_icc_space(image.icc_profile, image.image.components, {});
    case imaging::JpxColour::Unspecified: break;
  }
  // Null leaves the choice to ImageObject::decode: the declared space if it fits, else a device
  // space by component count.
  return nullptr;
}

std::optional<ImageSamples> run_codec(RunState& state, const cos::Stream& stream, filters::Filter::Kind kind,
                                      base::ByteSpan data, const SampleLayout& layout, const ImageHint& hint,
                                      std::string_view what) {
  const cos::Document& doc = state.file;
  Holder holder;
  const cos::Dictionary* params = last_filter_params(doc, stream.dict, holder);
  const imaging::DecodeHint decode_hint{hint.width, hint.height};
  // Codecs stop at what the page's pixel budget leaves, whatever size their
  // data claims (the declared size is charged already).
  imaging::Limits limits;
  // The larger of the two is taken because the charge has already lowered what is left: with 1
  // million pixels remaining after an image declared at 4 million, the codec may still give 4
  // million.
  limits.max_pixels = std::min<std::uint64_t>(
      imaging::kMaxPixels, std::max<std::uint64_t>(state.pixels_left(), std::uint64_t{layout.width} * layout.height));
  const auto failed = [&](const imaging::ImageError& error) -> std::optional<ImageSamples> {
    state.warn(Warning::Kind::DecodeFailed, std::string(what) + ": " + error.text());
    return std::nullopt;
  };
  switch (kind) {
    case filters::Filter::Kind::Dct: {
      imaging::DctParams p;
      // Set only when the key is there; otherwise the decoder keeps its own default.
      if (params && params->contains_key(names::kColorTransform)) {
        p.color_transform = static_cast<int>(int_param(doc, params, names::kColorTransform, 1));
      }
      p.hint = decode_hint;
      auto decoded = imaging::decode_dct(data, p, limits);
      if (!decoded) return failed(decoded.error());
      warn_all(state, what, decoded->warnings);
      return eight_bit(std::move(decoded->image));
    }
    case filters::Filter::Kind::Jpx: {
      imaging::JpxParams p;
      p.hint = decode_hint;
      p.indexed = layout.indexed;
      auto decoded = imaging::decode_jpx(data, p, limits);
      if (!decoded) return failed(decoded.error());
      warn_all(state, what, decoded->warnings);
      // Made before decoded->image is moved from, as an ICC space needs its component count.
      std::shared_ptr<const ColourSpace> own_space = jpx_space(*decoded);
      ImageSamples out = eight_bit(std::move(decoded->image));
      out.from_jpx = true;
      out.own_space = std::move(own_space);
      out.alpha = std::move(decoded->alpha);
      // Colours premultiplied by the opacity are made straight again.
      if (out.alpha && decoded->alpha_premultiplied && out.alpha->size() * out.components == out.data.size()) {
        for (std::size_t i = 0; i < out.alpha->size(); ++i) {
          const unsigned a = (*out.alpha)[i];
          for (std::uint32_t c = 0; c < out.components; ++c) {
            std::uint8_t& v = out.data[i * out.components + c];
            // Adding a / 2 rounds to nearest: v = 64 with a = 128 gives 16384 / 128 = 128. The cap
            // catches a colour above its opacity, and a = 0, which would divide by zero, gives 0.
            v = a == 0 ? 0 : static_cast<std::uint8_t>(std::min(255u, (v * 255u + a / 2) / a));
          }
        }
      }
      return out;
    }
    case filters::Filter::Kind::Jbig2: {
      base::ByteVec globals;
      // Globals that are missing or fail to decode stay empty, and decoding goes on without them.
      if (params) {
        Holder globals_holder;
        if (const cos::Stream* g = stream_entry(doc, *params, names::kJBIG2Globals, globals_holder)) {
          auto bytes = g->decoded_content_limited(filters::kMaxDecodeLimit);
          if (bytes) globals = std::move(bytes).value();
        }
      }
      // jbig2dec runs inside one operator: the page's deadline reaches it.
      auto decoded = imaging::decode_jbig2(data, globals, limits, [&state] { return state.cancel_requested(); });
      if (!decoded) return failed(decoded.error());
      warn_all(state, what, decoded->warnings);
      return bilevel(std::move(decoded->image), layout.height, 0xff);
    }
    case filters::Filter::Kind::CcittFax: {
      imaging::CcittParams p;
      // Every negative K means the same coding, pure two-dimensional, so −1 can stand for them
      // all. The clamp also makes the cast to 32 bits lossless.
      p.k = static_cast<std::int32_t>(std::clamp<std::int64_t>(int_param(doc, params, names::kK, 0), -1, 1 << 20));
      p.end_of_line = bool_param(doc, params, names::kEndOfLine, false);
      p.encoded_byte_align = bool_param(doc, params, names::kEncodedByteAlign, false);
      // The row length comes from the parameters and not from the image's /Width, so the samples
      // may differ in width from the layout.
      p.columns = to_u32(int_param(doc, params, names::kColumns, 1728), 1728);
      p.rows = to_u32(int_param(doc, params, names::kRows, 0), 0);
      p.end_of_block = bool_param(doc, params, names::kEndOfBlock, true);
      p.black_is_1 = bool_param(doc, params, names::kBlackIs1, false);
      p.damaged_rows_before_error = to_u32(int_param(doc, params, names::kDamagedRowsBeforeError, 0), 0);
      p.expected_rows = layout.height;
      auto decoded = imaging::decode_ccitt(data, p, limits);
      if (!decoded) return failed(decoded.error());
      warn_all(state, what, decoded->warnings);
      // The padding follows the polarity: with /BlackIs1 a white pixel is a 0 bit, without it a 1.
      return bilevel(std::move(decoded->image), layout.height, p.black_is_1 ? 0x00 : 0xff);
    }
    default: return std::nullopt;
  }
}

// The stream's filters split from its image codec, if it has one last,
// and what running them may give.
struct FilterPlan {
  filters::Chain chain;
  std::optional<filters::Filter::Kind> codec;
  bool codec_inside = false;  // a codec before another filter
  std::size_t needed = 0;     // bytes of the samples as declared
  std::uint64_t limit = 0;
};

FilterPlan plan_filters(const cos::Stream& stream, const SampleLayout& layout) {
  FilterPlan plan;
  plan.chain = stream.filter_chain();
  // Taken off the chain so that run_filters stops at the data the codec reads. A codec still in
  // the chain after this is followed by another filter, which read_image_samples refuses.
  if (!plan.chain.empty() && is_codec(plan.chain.back().first.kind())) {
    plan.codec = plan.chain.back().first.kind();
    plan.chain.pop_back();
  }
  for (const auto& [filter, params] : plan.chain) plan.codec_inside = plan.codec_inside || is_codec(filter.kind());
  // Each row starts on a new byte: 10 samples of one bit take (10 + 7) / 8 = 2 bytes.
  const std::size_t row_bytes =
      (static_cast<std::size_t>(layout.width) * layout.components * static_cast<std::size_t>(layout.bits) + 7) / 8;
  plan.needed = row_bytes * layout.height;
  // Filters may give a little more than the samples need (padding, junk);
  // far more is a bomb. Coded data before its codec is compressed already.
  plan.limit = plan.codec ? kMaxCodedImageBytes
                          : std::min<std::uint64_t>(filters::kMaxDecodeLimit,
                                                    std::uint64_t{plan.needed} * 2 + (std::uint64_t{1} << 20));
  return plan;
}

bool over_budget(const FilterPlan& plan, const SampleLayout& layout) {
  // Codec images pass, since their data sets its own size and run_codec hands the codec a limit.
  // Two 32-bit sides cannot overflow the 64-bit product.
  return !plan.codec && std::uint64_t{layout.width} * layout.height > imaging::kMaxPixels;
}

FilteredData run_filters(const cos::Stream& stream, const FilterPlan& plan) {
  // For a codec, needed describes the decoded samples and not what these filters give, so 0 is
  // passed in its place.
  return filters::decode_tolerant_sized(plan.chain, stream.data.bytes(), plan.limit, plan.codec ? 0 : plan.needed);
}

}  // namespace

std::optional<FilteredData> filter_ahead(const cos::Stream& stream, const SampleLayout& layout) {
  const FilterPlan plan = plan_filters(stream, layout);
  // Nothing is reported from here, as there is no RunState. Where this gives none,
  // read_image_samples meets the same case and deals with it. A filter that fails is different:
  // its error is returned as the result.
  if (plan.chain.empty() || plan.codec_inside || over_budget(plan, layout)) return std::nullopt;
  return run_filters(stream, plan);
}

std::optional<ImageSamples> read_image_samples(RunState& state, const cos::Stream& stream, const SampleLayout& layout,
                                               const ImageHint& hint, std::string_view what,
                                               std::optional<FilteredData> filtered) {
  // The plan is worked out afresh and not compared with filtered, which must therefore come from
  // the same stream and layout.
  const FilterPlan plan = plan_filters(stream, layout);
  if (plan.codec_inside) {
    state.warn(Warning::Kind::Unsupported, std::string(what) + ": an image filter is followed by another filter");
    return std::nullopt;
  }
  // Tested before the filters run, so that an oversized image does not cost the memory of its
  // output.
  if (over_budget(plan, layout)) {
    state.limit(std::string(what) + " is over the pixel budget and was skipped");
    return std::nullopt;
  }
  const std::optional<filters::Filter::Kind>& codec = plan.codec;
  const filters::Chain& chain = plan.chain;
  const std::size_t needed = plan.needed;
  base::ByteVec decoded;
  base::ByteSpan data = stream.data.bytes();
  if (!chain.empty()) {
    FilteredData result = filtered ? std::move(*filtered) : run_filters(stream, plan);
    if (!result) {
      state.warn(Warning::Kind::DecodeFailed, std::string(what) + ": " + result.error().fmt());
      return std::nullopt;
    }
    decoded = std::move(result).value();
    // data now views decoded, which has to stay in place until run_codec returns.
    data = decoded;
  }
  if (codec) return run_codec(state, stream, *codec, data, layout, hint, what);

  ImageSamples out;
  out.width = layout.width;
  out.height = layout.height;
  out.components = layout.components;
  out.bits = layout.bits;
  if (chain.empty()) {
    // The stream is const and keeps its bytes for later calls, so they are copied, at most needed
    // of them. Filter output belongs to this call and is moved.
    if (!base::try_resize(out.data, std::min(needed, data.size()))) return std::nullopt;
    std::copy_n(data.begin(), out.data.size(), out.data.begin());
  } else {
    out.data = std::move(decoded);
  }
  // Tested before the resize, which would hide the shortfall.
  if (out.data.size() < needed) {
    state.warn(Warning::Kind::DamagedContent, std::string(what) + ": the data ends early; the rest is padded");
  }
  // Leaves exactly needed bytes: short data grows, and extra bytes from the filters are cut.
  if (!base::try_resize(out.data, needed)) {
    state.limit(std::string(what) + ": out of memory");
    return std::nullopt;
  }
  return out;
}

}  // namespace vl::interp::detail

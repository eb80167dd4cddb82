/*
 * Decodes a JP2 file or bare codestream into interleaved 8-bit samples, with an optional separate
 * alpha plane, colour kind and ICC profile. The input passes through a signature test, limit
 * checks on the raw header and a correction of overlong tile-part lengths before a codec is opened
 * on it. Once the codec has read the header, memory is estimated and a resolution reduction
 * chosen, and then the pixels are decoded. A reduced decode that fails as corrupt may be repeated
 * at full resolution with a new codec and stream. Library callbacks gather messages in one object
 * per attempt, which supplies both the warnings and the error text.
 */
#include "imaging/jpx.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "base/fallible.hpp"
#include "detail/no_throw.hpp"
#include "detail/reduction.hpp"
#include "detail/warning_list.hpp"
#include "jpx/component_samples.hpp"
#include "jpx/image_size_marker.hpp"
#include "jpx/memory_stream.hpp"
#include "jpx/openjpeg_calls.hpp"
#include "jpx/tile_part_lengths.hpp"

namespace vl::imaging {

namespace {

constexpr const char* kCodec = "JPX";
constexpr std::uint8_t kJp2Signature[] = {0x00, 0x00, 0x00, 0x0C, 0x6A, 0x50, 0x20, 0x20, 0x0D, 0x0A, 0x87, 0x0A};
constexpr std::uint8_t kCodestreamStart[] = {0xFF, 0x4F, 0xFF, 0x51};

// The deleters dereference the loaded function table, so a codec or image may exist only after
// openjpeg() has been found to hold a value.
struct CodecFree {
  void operator()(opj_codec_t* codec) const { detail::openjpeg()->opj_destroy_codec(codec); }
};
struct ImageFree {
  void operator()(opj_image_t* image) const { detail::openjpeg()->opj_image_destroy(image); }
};
using Codec = std::unique_ptr<opj_codec_t, CodecFree>;
using Image = std::unique_ptr<opj_image_t, ImageFree>;

// Passed to the C callbacks as their user pointer, so it must stay at one address for as long as
// the codec can report anything.
struct Messages {
  detail::WarningList warnings;
  std::string first_error;
};

// A null message becomes an empty string. Line ends are cut off because the text is joined into
// single-line warnings and errors.
std::string trimmed(const char* message) {
  std::string text = message != nullptr ? message : "";
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

void on_warning(const char* message, void* data) {
  try {  // never let an exception into the C library
    static_cast<Messages*>(data)->warnings.add("JPX: " + trimmed(message));
  } catch (...) {
  }
}

void on_error(const char* message, void* data) {
  auto* messages = static_cast<Messages*>(data);
  try {
    // The first non-empty message is kept for the ImageError; later ones go only to the warnings.
    if (messages->first_error.empty()) messages->first_error = trimmed(message);
    messages->warnings.add("JPX: " + trimmed(message));
  } catch (...) {
  }
}

void on_info(const char*, void*) {}

std::optional<OPJ_CODEC_FORMAT> format_of(base::ByteSpan data) {
  const auto starts_with = [&](const auto& magic) {
    // `magic` is a reference to the array itself, so sizeof gives its full byte count (12 or 4)
    // and not the size of a pointer. The size test comes first so that memcmp never reads past
    // short data.
    return data.size() >= sizeof magic && std::memcmp(data.data(), magic, sizeof magic) == 0;
  };
  if (starts_with(kJp2Signature)) return OPJ_CODEC_JP2;
  if (starts_with(kCodestreamStart)) return OPJ_CODEC_J2K;
  return std::nullopt;
}

// What the main header says about the layout: the fewest resolution
// levels any component has, and the number of tiles.
struct Layout {
  std::uint32_t levels = 1;
  std::uint64_t tiles = 1;
};

// Falls back to one level and one tile when the library gives no information. One level means that
// no reduction is possible.
Layout layout_of(opj_codec_t* codec, std::uint32_t components) {
  Layout layout;
  opj_codestream_info_v2_t* info = detail::openjpeg()->opj_get_cstr_info(codec);
  if (info == nullptr) return layout;
  // 33 is the starting value for the minimum and doubles as the sign that no component lowered it,
  // which ends as 1 level. Components with 6, 6 and 4 resolutions give 4, since a reduction has to
  // suit every component.
  std::uint32_t levels = 33;
  if (info->m_default_tile_info.tccp_info != nullptr) {
    for (std::uint32_t c = 0; c < std::min(components, info->nbcomps); ++c)
      levels = std::min(levels, info->m_default_tile_info.tccp_info[c].numresolutions);
  }
  layout.levels = levels == 33 ? 1 : std::max<std::uint32_t>(levels, 1);
  // Widened before multiplying, so that a large tile grid does not wrap at 32 bits.
  layout.tiles = std::uint64_t{info->tw} * info->th;
  detail::openjpeg()->opj_destroy_cstr_info(&info);
  return layout;
}

// OpenJPEG keeps coding parameters and bookkeeping for every tile and
// component, about 10 KiB each; counted at 32 KiB so that a header asking
// for tens of thousands of tiles is refused before they are set up.
constexpr std::uint64_t kTileComponentBytes = 32 * 1024;

// Divides by 2^shift, rounding up, as a halved resolution level does: 1001 shifted by 2 is (1001 +
// 3) >> 2 = 251. The 64-bit sum keeps values near the top of the range from wrapping.
std::uint32_t ceil_shift(std::uint32_t value, std::uint32_t shift) {
  return static_cast<std::uint32_t>((std::uint64_t{value} + (std::uint64_t{1} << shift) - 1) >> shift);
}

struct Opened {
  Codec codec;
  Image image;
};

// A decoder set up for `data`, with the header read.
base::Result<Opened, ImageError> open(OPJ_CODEC_FORMAT format, bool apply_palette, detail::MemoryStream& stream,
                                      Messages& messages) {
  Opened opened;
  opened.codec.reset(detail::openjpeg()->opj_create_decompress(format));
  // A stream that could not be allocated shows up only here, as a null get().
  if (!opened.codec || stream.get() == nullptr) return base::err(ImageError::out_of_memory(kCodec));
  // The handlers are installed before set-up and header reading, so that messages from those steps
  // are caught too.
  detail::openjpeg()->opj_set_info_handler(opened.codec.get(), on_info, &messages);
  detail::openjpeg()->opj_set_warning_handler(opened.codec.get(), on_warning, &messages);
  detail::openjpeg()->opj_set_error_handler(opened.codec.get(), on_error, &messages);
  opj_dparameters_t parameters;
  // Fills the whole structure, which is uninitialised until then; the flag below is added to these
  // defaults and so must come after.
  detail::openjpeg()->opj_set_default_decoder_parameters(&parameters);
  if (!apply_palette) parameters.flags |= OPJ_DPARAMETERS_IGNORE_PCLR_CMAP_CDEF_FLAG;
  if (!detail::openjpeg()->opj_setup_decoder(opened.codec.get(), &parameters))
    return base::err(ImageError::corrupt(kCodec, "the decoder could not be set up"));
  // Cut-off codestreams decode as far as they go.
  detail::openjpeg()->opj_decoder_set_strict_mode(opened.codec.get(), OPJ_FALSE);
  opj_image_t* image = nullptr;
  const bool header = detail::openjpeg()->opj_read_header(stream.get(), opened.codec.get(), &image) != 0;
  // Ownership is taken before the result is looked at, so an image handed back by a failed header
  // read is freed as well.
  opened.image.reset(image);
  if (!header || !opened.image)
    return base::err(
        ImageError::corrupt(kCodec, messages.first_error.empty() ? "unreadable header" : messages.first_error));
  return opened;
}

// An embedded profile takes precedence over the enumerated colour space. sYCC counts as sRGB
// because decode_at converts three-component sYCC samples to RGB.
JpxColour colour_of(const opj_image_t& image) {
  // A profile buffer of length 0 holds CIELab parameters, not a profile.
  if (image.icc_profile_buf != nullptr && image.icc_profile_len > 0) return JpxColour::Icc;
  switch (image.color_space) {
    case OPJ_CLRSPC_SRGB:
    case OPJ_CLRSPC_SYCC: return JpxColour::Srgb;
    case OPJ_CLRSPC_GRAY: return JpxColour::Gray;
    case OPJ_CLRSPC_CMYK: return JpxColour::Cmyk;
    default: return JpxColour::Unspecified;
  }
}

base::Result<JpxImage, ImageError> decode_at(base::ByteSpan data, OPJ_CODEC_FORMAT format, const JpxParams& params,
                                             const Limits& limits, bool allow_reduction) {
  // Declared before the codec, and therefore destroyed after it: the codec keeps a pointer to
  // `messages` and reads through `stream`.
  Messages messages;
  detail::MemoryStream stream(data);
  // Under an /Indexed space the codestream's samples are the indices into
  // the PDF's lookup; the JP2 file's own palette is for readers without one.
  VL_TRY(Opened opened, open(format, !params.indexed, stream, messages));
  opj_image_t& image = *opened.image;

  const std::uint32_t components = image.numcomps;
  if (components == 0) return base::err(ImageError::corrupt(kCodec, "no components"));
  if (components > limits.max_components)
    return base::err(ImageError::over_limit(kCodec, std::to_string(components) + " components"));
  // Applying a palette makes one component into as many as it has columns.
  const std::uint32_t palette_columns = params.indexed ? 0 : detail::jp2_palette_columns(data);
  // Checked before decoding, because the palette is expanded inside opj_decode, when the extra
  // components are allocated.
  if (palette_columns > limits.max_components)
    return base::err(ImageError::over_limit(kCodec, std::to_string(palette_columns) + " palette columns"));
  // Also keeps the unsigned subtractions below from wrapping.
  if (image.x1 <= image.x0 || image.y1 <= image.y0) return base::err(ImageError::corrupt(kCodec, "empty image"));

  JpxImage out;
  out.full_width = image.x1 - image.x0;
  out.full_height = image.y1 - image.y0;
  // Taken before decoding, so it is the precision the header gives for the first component, not
  // that of the 8-bit output or of palette entries.
  out.bits = image.comps[0].prec;
  const Layout layout = layout_of(opened.codec.get(), components);
  if (allow_reduction) {
    const std::uint32_t denominator = detail::reduction_for(out.full_width, out.full_height, params.hint, 1u << 31);
    // The trailing zeros of the denominator are the number of halvings: 8 gives 3. With 3
    // resolution levels that is capped at 2, since the lowest level must remain.
    out.reduction =
        std::min<std::uint32_t>(static_cast<std::uint32_t>(std::countr_zero(denominator)), layout.levels - 1);
  }

  // The library holds every component as 32-bit values at the decoded
  // resolution, besides its per-tile bookkeeping; the output holds one
  // byte a component.
  std::uint64_t library_bytes = layout.tiles * components * kTileComponentBytes;
  for (std::uint32_t c = 0; c < components; ++c) {
    const opj_image_comp_t& comp = image.comps[c];
    if (comp.dx == 0 || comp.dy == 0) return base::err(ImageError::corrupt(kCodec, "zero sub-sampling"));
    const auto size = buffer_size(ceil_shift(comp.w, out.reduction), ceil_shift(comp.h, out.reduction), 4, limits);
    if (!size) return base::err(ImageError::over_limit(kCodec, "a component is over the pixel budget"));
    // The palette's columns are charged to the first component: with 3 columns its plane is
    // counted three times, with no palette once.
    library_bytes += *size * (c == 0 ? std::max<std::uint32_t>(palette_columns, 1) : 1);
  }
  if (library_bytes > limits.max_codec_memory)
    return base::err(ImageError::over_limit(kCodec, "the decoder's memory would exceed the limit"));

  // The library accepts the factor only after the header has been read, and it must be set before
  // opj_decode to take effect.
  if (out.reduction > 0 && !detail::openjpeg()->opj_set_decoded_resolution_factor(opened.codec.get(), out.reduction))
    return base::err(ImageError::corrupt(kCodec, "the resolution cannot be reduced"));
  if (!detail::openjpeg()->opj_decode(opened.codec.get(), stream.get(), &image)) {
    return base::err(
        ImageError::corrupt(kCodec, messages.first_error.empty() ? "decoding failed" : messages.first_error));
  }
  // The result is not looked at: the samples are already decoded, so trouble at the end of the
  // stream does not discard them.
  detail::openjpeg()->opj_end_decompress(opened.codec.get(), stream.get());

  // The components as decoded: a palette has expanded them.
  const std::uint32_t decoded_components = image.numcomps;
  // The count has changed if a palette was applied, so the indices below must come from the
  // decoded image and not from the header's `components`.
  if (decoded_components == 0 || decoded_components > components + palette_columns)
    return base::err(ImageError::corrupt(kCodec, "the palette does not fit the components"));
  // The alpha channel is the last component marked as opacity.
  std::vector<std::uint32_t> colour_indices;
  std::optional<std::uint32_t> alpha_index;
  for (std::uint32_t c = 0; c < decoded_components; ++c) {
    // Later matches overwrite earlier ones. An earlier opacity component therefore stays among the
    // colour indices.
    if (image.comps[c].alpha != 0) alpha_index = c;
  }
  for (std::uint32_t c = 0; c < decoded_components; ++c)
    if (!alpha_index || c != *alpha_index) colour_indices.push_back(c);
  if (colour_indices.empty()) return base::err(ImageError::corrupt(kCodec, "only an alpha channel"));

  std::uint32_t width = 0;
  std::uint32_t height = 0;
  for (std::uint32_t c = 0; c < decoded_components; ++c) {
    // Sub-sampled components are smaller than the others, so the largest width and height give the
    // output grid, onto which interleave_components spreads the rest.
    width = std::max(width, image.comps[c].w);
    height = std::max(height, image.comps[c].h);
  }
  SampleImage& samples = out.image;
  samples.width = width;
  samples.height = height;
  samples.components = static_cast<std::uint32_t>(colour_indices.size());
  const auto size = buffer_size(width, height, samples.components, limits);
  if (!size) return base::err(ImageError::over_limit(kCodec, "the image is over the pixel budget"));
  if (!base::try_resize(samples.samples, *size)) return base::err(ImageError::out_of_memory(kCodec));
  // Indexed samples keep their small values because they are lookup positions: a 2-bit index 3
  // must stay 3 and not be scaled up to 255.
  detail::interleave_components(image, colour_indices, width, height, params.indexed, samples.samples.data());

  out.colour = colour_of(image);
  // The conversion works on three bytes a pixel, so other component counts are left alone.
  if (image.color_space == OPJ_CLRSPC_SYCC && samples.components == 3)
    detail::sycc_to_rgb(samples.samples.data(), std::size_t{width} * height);
  if (out.colour == JpxColour::Icc)
    out.icc_profile.assign(image.icc_profile_buf, image.icc_profile_buf + image.icc_profile_len);
  if (alpha_index) {
    base::ByteVec alpha;
    if (!base::try_resize(alpha, std::size_t{width} * height)) return base::err(ImageError::out_of_memory(kCodec));
    // Alpha is an amount and not an index, so it is scaled to 8 bits even when the colour samples
    // are not.
    detail::interleave_components(image, {*alpha_index}, width, height, false, alpha.data());
    out.alpha = std::move(alpha);
    // OpenJPEG marks plain opacity with 1 and premultiplied opacity with 2.
    out.alpha_premultiplied = image.comps[*alpha_index].alpha == 2;
  }
  out.warnings = messages.warnings.take();
  return out;
}

// What OpenJPEG would set up on reading the header, checked beforehand.
base::Status<ImageError> check_header(base::ByteSpan data, const Limits& limits) {
  const auto marker = detail::read_image_size_marker(data);
  // A marker that cannot be read counts as success here, which leaves the verdict to the library's
  // own header reading.
  if (!marker) return base::ok_status<ImageError>();
  if (marker->components > limits.max_components)
    return base::err(ImageError::over_limit(kCodec, std::to_string(marker->components) + " components"));
  if (!buffer_size(marker->width, marker->height, 1, limits))
    return base::err(ImageError::over_limit(kCodec, "the image is over the pixel budget"));
  // Dividing the limit avoids a product that could overflow. With a limit of 1 GiB and 4
  // components, 1 GiB / 32 KiB / 4 allows 8192 tiles. A component count of zero is raised to 1 for
  // the division and refused later by decode_at.
  if (marker->tiles > limits.max_codec_memory / kTileComponentBytes / std::max<std::uint32_t>(marker->components, 1))
    return base::err(ImageError::over_limit(kCodec, std::to_string(marker->tiles) + " tiles"));
  return base::ok_status<ImageError>();
}

base::Result<JpxImage, ImageError> decode(base::ByteSpan data, const JpxParams& params, const Limits& limits) {
  const auto format = format_of(data);
  if (!format) return base::err(ImageError::corrupt(kCodec, "neither a JP2 file nor a codestream"));
  VL_CHECK(check_header(data, limits));
  // Must come before decode_at, whose stream, codec and deleters use the table without testing it.
  if (const auto& lib = detail::openjpeg(); !lib)
    return base::err(ImageError::unsupported(kCodec, "cannot load OpenJPEG: " + lib.error()));
  // `stream` may point into this copy, so it has to live through both decode attempts.
  const auto fitted = detail::with_tile_parts_in_data(data);
  const base::ByteSpan stream = fitted ? base::ByteSpan(*fitted) : data;
  // Palette indices decode in full: a lower resolution level averages
  // neighbouring indices into entries the image never holds.
  auto decoded = decode_at(stream, *format, params, limits, !params.indexed);
  // A tile with fewer resolution levels than the main header promises makes
  // a reduced decode fail; full resolution still works.
  if (!decoded && decoded.error().kind == ImageError::Kind::Corrupt && !params.indexed && params.hint.width > 0 &&
      params.hint.height > 0)
    decoded = decode_at(stream, *format, params, limits, false);
  // Added to whichever attempt succeeded; the messages of a failed first attempt are gone with it.
  if (decoded && fitted) decoded.value().warnings.push_back("JPX: a tile-part runs past the end of the data");
  return decoded;
}

}  // namespace

base::Result<JpxImage, ImageError> decode_jpx(base::ByteSpan data, const JpxParams& params, const Limits& limits) {
  return detail::without_exceptions(kCodec, [&] { return decode(data, params, limits); });
}

}  // namespace vl::imaging

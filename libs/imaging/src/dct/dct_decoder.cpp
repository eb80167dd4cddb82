/*
 * Decodes a DCT stream by driving one JpegSession through header, output dimensions and
 * decompression, in that order. Between the steps it writes colour spaces and scale into the
 * session's libjpeg struct, which the later steps read. A failure before the first row becomes an
 * error value, while a later one becomes a warning beside the partly filled image.
 */
#include "imaging/dct.hpp"

#include <string>
#include <utility>

#include "base/fallible.hpp"
#include "dct/jpeg_session.hpp"
#include "detail/no_throw.hpp"
#include "detail/reduction.hpp"

namespace vl::imaging {

namespace {

constexpr const char* kCodec = "DCT";

// The scan limit is known by its flag, but memory exhaustion is recognised by libjpeg's message
// text, so the two substrings must match the library's wording. The step's own text serves only
// when the session recorded none.
ImageError failure(const detail::JpegSession& session, const std::string& step) {
  if (session.too_many_scans()) return ImageError::over_limit(kCodec, session.error());
  const std::string& why = session.error();
  if (why.find("Insufficient memory") != std::string::npos || why.find("Backing store") != std::string::npos)
    return ImageError::over_limit(kCodec, "the decoder's memory would exceed the limit (" + why + ")");
  return ImageError::corrupt(kCodec, why.empty() ? step : why);
}

// The colour space libjpeg-turbo converts from. An Adobe marker has
// already decided it; otherwise /ColorTransform does, when present.
void apply_color_transform(jpeg_decompress_struct& info, const DctParams& params) {
  if (info.saw_Adobe_marker || !params.color_transform) return;
  const bool transform = *params.color_transform != 0;
  if (info.num_components == 3) info.jpeg_color_space = transform ? JCS_YCbCr : JCS_RGB;
  if (info.num_components == 4) info.jpeg_color_space = transform ? JCS_YCCK : JCS_CMYK;
}

base::Result<DctImage, ImageError> decode(base::ByteSpan data, const DctParams& params, const Limits& limits) {
  detail::JpegSession session(data, limits.max_codec_memory, limits.max_jpeg_scans);
  jpeg_decompress_struct& info = session.info();
  if (!session.read_header()) return base::err(failure(session, "no readable header"));

  DctImage out;
  out.full_width = info.image_width;
  out.full_height = info.image_height;
  switch (info.num_components) {
    case 1:
      out.colour = DctColour::Gray;
      info.out_color_space = JCS_GRAYSCALE;
      break;
    case 3:
      out.colour = DctColour::Rgb;
      apply_color_transform(info, params);
      info.out_color_space = JCS_RGB;
      break;
    case 4:
      out.colour = DctColour::Cmyk;
      apply_color_transform(info, params);
      info.out_color_space = JCS_CMYK;
      // Only recorded for the caller; the samples stay as the library delivers them.
      out.adobe_inverted = info.saw_Adobe_marker != 0;
      break;
    default: return base::err(ImageError::unsupported(kCodec, std::to_string(info.num_components) + " components"));
  }
  // Must be set before the output dimensions are computed, since they depend on it. The full size
  // recorded above stays unreduced.
  out.scale_denominator = detail::reduction_for(out.full_width, out.full_height, params.hint, 8);
  info.scale_num = 1;
  info.scale_denom = out.scale_denominator;
  if (!session.calc_output_dimensions()) return base::err(failure(session, "bad dimensions"));

  SampleImage& image = out.image;
  image.width = info.output_width;
  image.height = info.output_height;
  image.components = static_cast<std::uint32_t>(info.output_components);
  // The budget is checked with the reduced dimensions, so a large picture drawn small needs a
  // buffer only for its reduced size.
  const auto size = buffer_size(image.width, image.height, image.components, limits);
  if (!size) return base::err(ImageError::over_limit(kCodec, "the image is over the pixel budget"));
  if (!base::try_resize(image.samples, *size)) return base::err(ImageError::out_of_memory(kCodec));

  const std::size_t row_bytes = std::size_t{image.width} * image.components;
  if (!session.decompress(image.samples.data(), row_bytes, image.height)) {
    // Rows decoded before the failure are kept; below them the image stays 0.
    if (session.rows_read() == 0) return base::err(failure(session, "decoding stopped"));
    // The session's error is empty when the library returned no row without raising an error,
    // hence the fallback text.
    session.warnings().add("DCT data is damaged after row " + std::to_string(session.rows_read()) + ": " +
                           (session.error().empty() ? std::string("decoding stopped") : session.error()));
  }
  // libjpeg treats data that ends early as a warning and carries on, so decompression may well
  // have succeeded here.
  if (session.saw_end_of_file_warning()) session.warnings().add("DCT data is cut off; the missing part is filled in");
  // Taking the warnings empties the session's list, so this follows the last add.
  out.warnings = session.warnings().take();
  return out;
}

}  // namespace

base::Result<DctImage, ImageError> decode_dct(base::ByteSpan data, const DctParams& params, const Limits& limits) {
  return detail::without_exceptions(kCodec, [&] { return decode(data, params, limits); });
}

}  // namespace vl::imaging

// PNG through libpng's classic interface. libpng reports errors by
// longjmp, so the jump target lives in decode(), whose caller owns every
// C++ object; nothing with a destructor is created between setjmp and the
// calls that may jump.
#include <png.h>

#include <csetjmp>
#include <cstring>

#include "cos/names.hpp"
#include "readers.hpp"

namespace vl::create::detail {

namespace {

namespace n = cos::names;

// Lives in read_png's frame, so its string and vectors outlast a longjmp into decode and are
// destroyed normally. libpng holds its address both as the error pointer and as the read pointer.
struct PngState {
  base::ByteSpan input;
  std::size_t pos = 0;
  std::string error;
  // Filled by decode().
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int colour_type = 0;
  std::size_t row_bytes = 0;
  bool interlaced = false;
  bool too_large = false;
  std::optional<std::pair<double, double>> dpi;
  base::ByteVec icc;
  base::ByteVec pixels;  // row_bytes × height after the transformations
};

// libpng requires that this never returns. The message is copied before the jump, since decode
// then destroys the libpng structures.
void on_error(png_structp png, png_const_charp message) {
  auto* state = static_cast<PngState*>(png_get_error_ptr(png));
  state->error = message;
  std::longjmp(png_jmpbuf(png), 1);
}

// Replaces libpng's default handler, which prints to stderr.
void on_warning(png_structp, png_const_charp) {}

void on_read(png_structp png, png_bytep out, png_size_t length) {
  auto* state = static_cast<PngState*>(png_get_io_ptr(png));
  // pos never passes the end, so the subtraction can't wrap. With 10 bytes and pos at 8, a request
  // for 4 finds 2 left and fails instead of reading short.
  if (state->input.size() - state->pos < length) png_error(png, "the PNG data ends early");
  std::memcpy(out, state->input.data() + state->pos, length);
  state->pos += length;
}

// The pixel budget is checked before the image buffer exists.
bool decode(PngState& state, std::string_view name) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, on_error, on_warning);
  if (!png) {
    state.error = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    state.error = "out of memory";
    return false;
  }
  // Errors raised by the libpng calls below come back here with state.error already set. png and
  // info got their values before setjmp, so they are still valid for the cleanup.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &state, on_read);
  png_read_info(png, info);

  // These requests reduce every input to 8-bit gray or RGB, with alpha if the file has any. They
  // belong between png_read_info and png_read_update_info, so that the colour type and row size
  // read afterwards describe the output: a 4-bit palette image with tRNS reports RGBA and 4 bytes
  // per pixel.
  png_set_palette_to_rgb(png);
  png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  png_set_strip_16(png);
  int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);

  state.width = png_get_image_width(png, info);
  state.height = png_get_image_height(png, info);
  state.colour_type = png_get_color_type(png, info);
  state.row_bytes = png_get_rowbytes(png, info);
  if (!check_pixels(name, state.width, state.height).ok()) {
    state.too_large = true;
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  // pHYs counts pixels per metre, and an inch is 0.0254 m: 2835 gives about 72.01 DPI. Without a
  // metre unit or with a zero on either axis, dpi stays unset.
  png_uint_32 res_x = 0, res_y = 0;
  int unit = 0;
  if (png_get_pHYs(png, info, &res_x, &res_y, &unit) && unit == PNG_RESOLUTION_METER && res_x != 0 && res_y != 0)
    state.dpi = std::pair{res_x * 0.0254, res_y * 0.0254};
  // The profile bytes belong to info, so they are copied before it is destroyed.
  png_charp icc_name = nullptr;
  int compression = 0;
  png_bytep profile = nullptr;
  png_uint_32 profile_size = 0;
  if (png_get_iCCP(png, info, &icc_name, &compression, &profile, &profile_size) && profile)
    state.icc.assign(profile, profile + profile_size);

  // An interlaced image takes several passes over the same rows, each adding pixels to what
  // earlier passes left, so the whole image has to stay in one buffer.
  state.pixels.resize(state.row_bytes * state.height);
  for (int pass = 0; pass < passes; ++pass)
    for (std::uint32_t y = 0; y < state.height; ++y)
      png_read_row(png, state.pixels.data() + y * state.row_bytes, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

base::Result<SourceImage, Error> read_png(std::string_view name, base::ByteSpan bytes) {
  PngState state;
  state.input = bytes;
  if (!decode(state, name)) return base::err(Error::of_file(name, state.too_large ? "image too large" : state.error));

  std::size_t colour = 0;
  bool alpha = false;
  switch (state.colour_type) {
    case PNG_COLOR_TYPE_GRAY: colour = 1; break;
    case PNG_COLOR_TYPE_RGB: colour = 3; break;
    case PNG_COLOR_TYPE_GRAY_ALPHA: colour = 1, alpha = true; break;
    case PNG_COLOR_TYPE_RGB_ALPHA: colour = 3, alpha = true; break;
    default: return base::err(Error::of_file(name, "unexpected palette output"));
  }
  const std::size_t pixels = std::size_t{state.width} * state.height;
  const std::size_t stride = colour + (alpha ? 1 : 0);
  SourceImage image;
  image.width = state.width;
  image.height = state.height;
  if (state.dpi) std::tie(image.dpi_x, image.dpi_y) = *state.dpi;
  if (!state.icc.empty()) image.icc_profile = std::move(state.icc);
  image.dict.set(n::kColorSpace, cos::Object::name(colour == 1 ? n::kDeviceGray : n::kDeviceRGB));
  image.dict.set(n::kBitsPerComponent, cos::Object::integer(8));
  if (!alpha) {
    image.data = std::move(state.pixels);
    return image;
  }
  image.data.resize(pixels * colour);
  base::ByteVec plane(pixels);
  bool opaque = true;
  // Splits interleaved pixels into colour and alpha. In an RGBA image 10 wide, pixel x=2, y=1 has
  // i=12: its colour goes from row offset 8 to data offset 36, its alpha from row offset 11 to
  // plane[12].
  for (std::uint32_t y = 0; y < state.height; ++y) {
    const std::uint8_t* row = state.pixels.data() + y * state.row_bytes;
    for (std::uint32_t x = 0; x < state.width; ++x) {
      std::size_t i = std::size_t{y} * state.width + x;
      std::memcpy(image.data.data() + i * colour, row + x * stride, colour);
      plane[i] = row[x * stride + colour];
      opaque = opaque && plane[i] == 255;
    }
  }
  // One alpha value below 255 is enough to keep the mask; a fully opaque plane is dropped.
  if (!opaque) image.soft_mask = SoftMask{soft_mask_dict(state.width, state.height), std::move(plane)};
  return image;
}

}  // namespace vl::create::detail

// TIFF through libtiff, reading from memory, one image (directory) at a
// time: each is decoded, handed to the visitor and dropped before the next.
#include <tiffio.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

#include "cos/names.hpp"
#include "create/limits.hpp"
#include "imaging/libtiff.hpp"
#include "readers.hpp"

namespace vl::create::detail {

namespace {

namespace n = cos::names;

// libtiff's functions; read_tiff checks that the library opened before
// anything below calls it.
const imaging::Libtiff& tiff() { return *imaging::libtiff(); }

// The in-memory file that libtiff's callbacks read, plus the error text they leave for the caller.
// Its address is handed to libtiff, so it must outlive the open TIFF.
struct Source {
  base::ByteSpan bytes;
  toff_t pos = 0;
  std::string error;
};

tmsize_t on_read(thandle_t handle, void* out, tmsize_t size) {
  auto* src = static_cast<Source*>(handle);
  // At or past the end this reads 0 bytes, and near the end a short count. The test also keeps the
  // subtraction below from wrapping.
  if (size < 0 || src->pos >= src->bytes.size()) return 0;
  auto count = std::min<std::uint64_t>(static_cast<std::uint64_t>(size), src->bytes.size() - src->pos);
  std::memcpy(out, src->bytes.data() + src->pos, count);
  src->pos += count;
  return static_cast<tmsize_t>(count);
}

// The file is opened for reading only, so nothing is ever accepted for writing.
tmsize_t on_write(thandle_t, void*, tmsize_t) { return 0; }

// A negative offset arrives as a large unsigned value, and the addition wraps back to the intended
// position: from 100, an offset of -20 gives 80. Positions past the end are accepted here, and
// on_read then returns 0.
toff_t on_seek(thandle_t handle, toff_t offset, int whence) {
  auto* src = static_cast<Source*>(handle);
  std::uint64_t base = whence == SEEK_CUR ? src->pos : whence == SEEK_END ? src->bytes.size() : 0;
  src->pos = base + offset;
  return src->pos;
}

int on_close(thandle_t) { return 0; }
toff_t on_size(thandle_t handle) { return static_cast<Source*>(handle)->bytes.size(); }
// Returning 0 says that mapping isn't available, so libtiff goes through on_read.
int on_map(thandle_t, void**, toff_t*) { return 0; }
void on_unmap(thandle_t, void*, toff_t) {}

// The first error of the file is the one shown.
int on_error(TIFF*, void* user, const char* module, const char* format, va_list args) {
  auto* src = static_cast<Source*>(user);
  // Returning 1 tells libtiff the message is handled, which keeps its global handler from running
  // too.
  if (!src->error.empty()) return 1;
  char text[512];
  std::vsnprintf(text, sizeof text, format, args);
  src->error = module && *module ? std::string(module) + ": " + text : text;
  return 1;
}

// Drops the warning; 1 again keeps the global handler quiet.
int on_warning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TiffCloser {
  void operator()(TIFF* tif) const { tiff().TIFFClose(tif); }
};

// T must be exactly the type libtiff stores for the tag, because the value is written through an
// untyped variadic argument. The fallback counts only when libtiff has neither a stored value nor
// a default of its own.
template <typename T>
T field_or(TIFF* tif, ttag_t tag, T fallback) {
  T value{};
  return tiff().TIFFGetFieldDefaulted(tif, tag, &value) ? value : fallback;
}

// Converts to DPI before the range test: 100 pixels per centimetre become 254. Values below 1,
// infinities and NaN give 72, so callers can divide by the result.
double resolution(TIFF* tif, ttag_t tag, std::uint16_t unit) {
  float value = 0;
  double dpi = tiff().TIFFGetField(tif, tag, &value) ? value : 72.0;
  if (unit == RESUNIT_CENTIMETER) dpi *= 2.54;
  return std::isfinite(dpi) && dpi >= 1 ? dpi : 72.0;
}

enum class Colour { Gray, GrayA, Rgb, Rgba, Cmyk, Other };

// The tags that decide how samples are read and written out. colour is derived from the others by
// colour_of, so it is set last.
struct Layout {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint16_t bits = 0;
  std::uint16_t samples = 0;
  std::uint16_t photometric = 0;
  Colour colour = Colour::Other;
};

// Names the pixel layout for the error message: an 8-bit palette image is "Palette(8)", and a
// combination without a name, such as RGB with 5 samples of 8 bits, is "Multiband(8, 5)".
std::string kind_name(const Layout& layout) {
  std::string type;
  switch (layout.photometric) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK: type = layout.samples == 1 ? "Gray" : layout.samples == 2 ? "GrayA" : ""; break;
    case PHOTOMETRIC_RGB: type = layout.samples == 3 ? "RGB" : layout.samples == 4 ? "RGBA" : ""; break;
    case PHOTOMETRIC_PALETTE: type = layout.samples == 1 ? "Palette" : ""; break;
    case PHOTOMETRIC_SEPARATED: type = layout.samples == 4 ? "CMYK" : layout.samples == 5 ? "CMYKA" : ""; break;
    case PHOTOMETRIC_YCBCR: type = layout.samples == 3 ? "YCbCr" : ""; break;
    case PHOTOMETRIC_CIELAB: type = layout.samples == 3 ? "Lab" : ""; break;
    default: break;
  }
  if (type.empty()) return "Multiband(" + std::to_string(layout.bits) + ", " + std::to_string(layout.samples) + ")";
  return type + "(" + std::to_string(layout.bits) + ")";
}

// Decides what the reader accepts; Other makes read_image refuse the file. One bit per sample is
// taken only for single-channel gray, which lets read_samples copy such rows as packed bytes.
Colour colour_of(const Layout& l) {
  bool gray = l.photometric == PHOTOMETRIC_MINISBLACK || l.photometric == PHOTOMETRIC_MINISWHITE;
  if (l.bits == 1) return gray && l.samples == 1 ? Colour::Gray : Colour::Other;
  if (l.bits != 8 && l.bits != 16) return Colour::Other;
  if (gray && l.samples == 1) return Colour::Gray;
  if (gray && l.samples == 2) return Colour::GrayA;
  if (l.photometric == PHOTOMETRIC_RGB && l.samples == 3) return Colour::Rgb;
  if (l.photometric == PHOTOMETRIC_RGB && l.samples == 4) return Colour::Rgba;
  if (l.photometric == PHOTOMETRIC_SEPARATED && l.samples == 4) return Colour::Cmyk;
  return Colour::Other;
}

// The samples of the image, 8 bits each (16-bit ones keep their high
// byte), components adjacent; 1-bit rows stay packed. Strips are read a row
// at a time, tiles a tile at a time.
base::Result<base::ByteVec, std::string> read_samples(TIFF* tif, const Layout& l, Source& src) {
  // Prefers libtiff's own message, recorded by on_error, to the general one.
  auto fail = [&](const char* fallback) { return base::err(src.error.empty() ? std::string(fallback) : src.error); };
  // Separate planes hold one component each, so they are read one after another and interleaved by
  // put; contiguous data counts as a single plane with all components.
  const bool planar = field_or<std::uint16_t>(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) == PLANARCONFIG_SEPARATE;
  // Packed rows are padded to whole bytes: 10 one-bit pixels take 2.
  const std::size_t out_row = l.bits == 1 ? (std::size_t{l.width} + 7) / 8 : std::size_t{l.width} * l.samples;
  const std::uint16_t planes = planar ? l.samples : 1;
  const std::uint16_t per_plane = planar ? 1 : l.samples;
  base::ByteVec out(out_row * l.height);
  // count pixels of one plane's stored row, from pixel x on, into row y.
  auto put = [&](const std::uint8_t* in, std::uint32_t y, std::uint32_t x, std::uint32_t count, std::uint16_t plane) {
    std::uint8_t* row = out.data() + y * out_row;
    if (l.bits == 1) {
      // Copies whole bytes, so x must be a multiple of 8.
      std::memcpy(row + x / 8, in, (std::size_t{count} + 7) / 8);
      return;
    }
    const std::size_t values = std::size_t{count} * per_plane;
    for (std::size_t i = 0; i < values; ++i) {
      // libtiff delivers 16-bit samples in the machine's byte order, so the shift gives the high
      // byte whatever the file's order: 0xABCD becomes 0xAB.
      std::uint8_t v = l.bits == 8 ? in[i] : reinterpret_cast<const std::uint16_t*>(in)[i] >> 8;
      // For RGB in separate planes, plane 1 with x=2 and i=3 lands at (2+3)*3+1 = 16, the green of
      // pixel 5. For contiguous RGB, x=2 and i=4 land at 2*3+4 = 10, the green of pixel 3.
      row[planar ? (x + i) * l.samples + plane : std::size_t{x} * l.samples + i] = v;
    }
  };
  if (tiff().TIFFIsTiled(tif)) {
    std::uint32_t tile_w = 0, tile_h = 0;
    if (!tiff().TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tile_w) ||
        !tiff().TIFFGetField(tif, TIFFTAG_TILELENGTH, &tile_h) || tile_w == 0 || tile_h == 0)
      return fail("the TIFF tiles have no size");
    const tmsize_t tile_size = tiff().TIFFTileSize(tif);
    const tmsize_t tile_row = tiff().TIFFTileRowSize(tif);
    if (tile_size <= 0 || tile_row <= 0) return fail("the TIFF tiles have no size");
    // A tile may be far larger than the image it covers, so the pixel budget doesn't bound this
    // buffer.
    if (static_cast<std::uint64_t>(tile_size) > kMaxTiffImageBytes) return base::err(std::string("image too large"));
    base::ByteVec tile(static_cast<std::size_t>(tile_size));
    for (std::uint16_t plane = 0; plane < planes; ++plane)
      for (std::uint32_t ty = 0; ty < l.height; ty += tile_h)
        for (std::uint32_t tx = 0; tx < l.width; tx += tile_w) {
          if (tiff().TIFFReadTile(tif, tile.data(), tx, ty, 0, plane) < 0)
            return fail("the TIFF image data is damaged");
          // Tiles at the right and bottom edges reach past the image, and only the part inside is
          // copied. With width 100 and tiles 64 wide, the second column starts at 64 and gives 36
          // pixels. The source still advances by the full tile row.
          const std::uint32_t count = std::min(tile_w, l.width - tx);
          for (std::uint32_t r = 0; r < tile_h && ty + r < l.height; ++r)
            put(tile.data() + r * static_cast<std::size_t>(tile_row), ty + r, tx, count, plane);
        }
    return out;
  }
  const tmsize_t line = tiff().TIFFScanlineSize(tif);
  if (line <= 0) return fail("the TIFF image has no rows");
  base::ByteVec buffer(static_cast<std::size_t>(line));
  // Rows are read from the top within each plane, because compressed strips decode in sequence.
  for (std::uint16_t plane = 0; plane < planes; ++plane)
    for (std::uint32_t y = 0; y < l.height; ++y) {
      if (tiff().TIFFReadScanline(tif, buffer.data(), y, plane) < 0) return fail("the TIFF image data is damaged");
      put(buffer.data(), y, 0, l.width, plane);
    }
  return out;
}

// Reads the directory that tif currently stands on and leaves moving to the next one to read_tiff.
// Format and size are checked before any sample buffer is allocated.
base::Result<SourceImage, Error> read_image(std::string_view name, TIFF* tif, Source& src) {
  auto fail = [&](std::string message) { return base::err(Error::of_file(name, std::move(message))); };
  Layout l;
  if (!tiff().TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &l.width) ||
      !tiff().TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &l.height))
    return fail(src.error.empty() ? std::string("the TIFF image has no size") : src.error);
  l.bits = field_or<std::uint16_t>(tif, TIFFTAG_BITSPERSAMPLE, 1);
  l.samples = field_or<std::uint16_t>(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
  l.photometric = field_or<std::uint16_t>(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
  l.colour = colour_of(l);
  // Signed and floating-point samples are refused, since the code below treats every sample as an
  // unsigned integer.
  if (field_or<std::uint16_t>(tif, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_UINT) != SAMPLEFORMAT_UINT)
    return fail("this TIFF sample format isn't supported");
  if (l.colour == Colour::Other) return fail(kind_name(l) + " TIFF images aren't supported yet");
  VL_CHECK(check_pixels(name, l.width, l.height));
  // The pixel budget ignores depth and channels, so bytes are limited as well: a contiguous 16-bit
  // CMYK row takes 8 per pixel.
  if (tiff().TIFFScanlineSize64(tif) * l.height > kMaxTiffImageBytes) return fail("image too large");

  auto unit = field_or<std::uint16_t>(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  double dpi_x = resolution(tif, TIFFTAG_XRESOLUTION, unit);
  double dpi_y = resolution(tif, TIFFTAG_YRESOLUTION, unit);
  auto samples = read_samples(tif, l, src);
  if (!samples.ok()) return fail(samples.error());
  base::ByteVec data = std::move(samples).value();
  const bool white_is_zero = l.photometric == PHOTOMETRIC_MINISWHITE;

  // Layouts with alpha are brought to RGBA for image_from_rgba; the others keep their samples and
  // are described by the dictionary. The samples are 8-bit by now, so a GrayA pixel is 2 bytes and
  // an RGBA pixel 4.
  if (l.colour == Colour::GrayA || l.colour == Colour::Rgba) {
    const std::size_t pixels = std::size_t{l.width} * l.height;
    base::ByteVec rgba(pixels * 4);
    for (std::size_t i = 0; i < pixels; ++i) {
      std::uint8_t* p = rgba.data() + i * 4;
      if (l.colour == Colour::GrayA) {
        // Inverted here because RGBA has no way to say that 0 is white: a stored 30 becomes 225.
        // Alpha isn't inverted.
        std::uint8_t g = white_is_zero ? 255 - data[i * 2] : data[i * 2];
        p[0] = p[1] = p[2] = g;
        p[3] = data[i * 2 + 1];
      } else {
        std::memcpy(p, data.data() + i * 4, 4);
      }
    }
    return image_from_rgba(rgba, l.width, l.height, dpi_x, dpi_y);
  }

  SourceImage image;
  image.width = l.width;
  image.height = l.height;
  image.dpi_x = dpi_x;
  image.dpi_y = dpi_y;
  image.data = std::move(data);
  std::string_view space = l.colour == Colour::Gray  ? n::kDeviceGray
                           : l.colour == Colour::Rgb ? n::kDeviceRGB
                                                     : n::kDeviceCMYK;
  image.dict.set(n::kColorSpace, cos::Object::name(space));
  // One-bit rows are still packed; 16-bit samples were already cut to 8.
  image.dict.set(n::kBitsPerComponent, cos::Object::integer(l.bits == 1 ? 1 : 8));
  // WhiteIsZero stores 0 as white; the samples stay as stored.
  if (white_is_zero)
    image.dict.set(n::kDecode, cos::Object(cos::Object::Array{cos::Object::integer(1), cos::Object::integer(0)}));
  return image;
}

}  // namespace

base::Status<Error> read_tiff(std::string_view name, base::ByteSpan bytes, const ImageVisitor& visit) {
  // Must come first, because tiff() dereferences the loaded library without a check.
  if (const auto& loaded = imaging::libtiff(); !loaded) {
    return base::err(Error::of_file(name, "libtiff could not be loaded: " + loaded.error()));
  }
  Source src;
  src.bytes = bytes;
  // Declared after src and before tif: destruction runs in reverse, so the TIFF is closed first
  // and the source its callbacks use goes last.
  std::unique_ptr<TIFFOpenOptions, void (*)(TIFFOpenOptions*)> options(tiff().TIFFOpenOptionsAlloc(),
                                                                       tiff().TIFFOpenOptionsFree);
  // Limits each single allocation inside libtiff, which sizes its buffers from the file's own
  // tags.
  tiff().TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), static_cast<tmsize_t>(kMaxTiffImageBytes));
  tiff().TIFFOpenOptionsSetErrorHandlerExtR(options.get(), on_error, &src);
  tiff().TIFFOpenOptionsSetWarningHandlerExtR(options.get(), on_warning, &src);
  // The "m" in the mode turns memory mapping off, matching on_map. Opening also reads the first
  // directory, so the loop can start with an image at once.
  std::unique_ptr<TIFF, TiffCloser> tif(tiff().TIFFClientOpenExt("image", "rm", &src, on_read, on_write, on_seek,
                                                                 on_close, on_size, on_map, on_unmap, options.get()));
  if (!tif) return base::err(Error::of_file(name, src.error.empty() ? "not a readable TIFF file" : src.error));
  while (true) {
    VL_TRY(auto image, read_image(name, tif.get(), src));
    // An error from the visitor ends the loop; images already handed over stay with the visitor.
    VL_CHECK(visit(std::move(image)));
    if (tiff().TIFFLastDirectory(tif.get())) return base::ok_status<Error>();
    // libtiff can report an error and still deliver an image. Clearing it keeps that old text from
    // being shown for a failure in the next directory, as on_error keeps only the first message.
    src.error.clear();
    if (!tiff().TIFFReadDirectory(tif.get()))
      return base::err(Error::of_file(name, src.error.empty() ? "the next TIFF image can't be read" : src.error));
  }
}

}  // namespace vl::create::detail

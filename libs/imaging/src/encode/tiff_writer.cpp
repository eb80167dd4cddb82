// TIFF through libtiff, writing into memory through client procedures. The
// library's messages go to the handler of this one file, never to stderr.
#include <algorithm>
#include <cstring>

#include "encode/writers.hpp"
#include "imaging/libtiff.hpp"

namespace vl::imaging::detail {
namespace {

// A growable file in memory with a position, as libtiff sees a file.
struct MemoryFile {
  base::ByteVec bytes;
  std::uint64_t position = 0;
  std::string error;
};

MemoryFile& file_of(thandle_t handle) { return *static_cast<MemoryFile*>(handle); }

tmsize_t read_proc(thandle_t handle, void* data, tmsize_t size) {
  MemoryFile& f = file_of(handle);
  if (size < 0 || f.position >= f.bytes.size()) return 0;
  const auto n =
      static_cast<tmsize_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(size), f.bytes.size() - f.position));
  std::memcpy(data, f.bytes.data() + f.position, static_cast<std::size_t>(n));
  f.position += static_cast<std::uint64_t>(n);
  return n;
}

tmsize_t write_proc(thandle_t handle, void* data, tmsize_t size) {
  MemoryFile& f = file_of(handle);
  if (size < 0) return -1;
  const std::uint64_t end = f.position + static_cast<std::uint64_t>(size);
  if (end > f.bytes.max_size()) return -1;
  try {
    if (end > f.bytes.size()) f.bytes.resize(static_cast<std::size_t>(end));
  } catch (...) {
    return -1;  // no memory: libtiff reports the failed write
  }
  std::memcpy(f.bytes.data() + f.position, data, static_cast<std::size_t>(size));
  f.position = end;
  return size;
}

toff_t seek_proc(thandle_t handle, toff_t offset, int whence) {
  MemoryFile& f = file_of(handle);
  std::uint64_t base = 0;
  if (whence == SEEK_CUR) base = f.position;
  if (whence == SEEK_END) base = f.bytes.size();
  f.position = base + offset;
  return f.position;
}

int close_proc(thandle_t) { return 0; }
toff_t size_proc(thandle_t handle) { return file_of(handle).bytes.size(); }
int map_proc(thandle_t, void**, toff_t*) { return 0; }
void unmap_proc(thandle_t, void*, toff_t) {}

int error_handler(TIFF*, void* user_data, const char*, const char* format, va_list args) {
  auto& file = *static_cast<MemoryFile*>(user_data);
  char text[512];
  vsnprintf(text, sizeof text, format, args);
  if (file.error.empty()) file.error = text;
  return 1;  // handled: nothing reaches the global handler
}

int silent_handler(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// Closes the TIFF (writing its directory) and frees the options.
class Writer {
 public:
  Writer(const Libtiff& t, MemoryFile& file) : t_(t), options_(t.TIFFOpenOptionsAlloc()) {
    t_.TIFFOpenOptionsSetErrorHandlerExtR(options_, error_handler, &file);
    t_.TIFFOpenOptionsSetWarningHandlerExtR(options_, silent_handler, nullptr);
    tiff_ = t_.TIFFClientOpenExt("page.tif", "w", &file, read_proc, write_proc, seek_proc, close_proc, size_proc,
                                 map_proc, unmap_proc, options_);
  }
  ~Writer() {
    close();
    t_.TIFFOpenOptionsFree(options_);
  }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  TIFF* get() const { return tiff_; }
  void close() {
    if (tiff_ != nullptr) t_.TIFFClose(tiff_);
    tiff_ = nullptr;
  }

 private:
  const Libtiff& t_;
  TIFFOpenOptions* options_;
  TIFF* tiff_ = nullptr;
};

std::string failure(const MemoryFile& file) {
  return file.error.empty() ? "the TIFF file could not be written" : file.error;
}

// Whether every pixel is pure black or pure white: such a page loses
// nothing at one bit a pixel.
bool is_bilevel(base::ByteSpan rgb) {
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
    const std::uint8_t v = rgb[i];
    if ((v != 0 && v != 255) || rgb[i + 1] != v || rgb[i + 2] != v) return false;
  }
  return true;
}

// Rows of an RGB picture as the file stores them: bit-packed with 1 for
// black (min-is-white) when bilevel, else as they are. libtiff's encoders
// may change the row they are given, so each is copied first.
class Rows {
 public:
  Rows(base::ByteSpan rgb, std::uint32_t width, bool bilevel)
      : rgb_(rgb), width_(width), bilevel_(bilevel), row_(bilevel ? (width + 7) / 8 : std::size_t{width} * 3) {}
  std::uint8_t* row(std::uint32_t y) {
    const std::uint8_t* from = rgb_.data() + std::size_t{y} * width_ * 3;
    if (!bilevel_) {
      std::copy_n(from, row_.size(), row_.begin());
    } else {
      std::fill(row_.begin(), row_.end(), std::uint8_t{0});
      for (std::uint32_t x = 0; x < width_; ++x)
        if (from[std::size_t{x} * 3] == 0) row_[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
    return row_.data();
  }

 private:
  base::ByteSpan rgb_;
  std::uint32_t width_;
  bool bilevel_;
  base::ByteVec row_;
};

// Rows a Deflate strip holds: about 256 KiB, so that each strip compresses
// with a full window and readers can still take the picture in parts.
constexpr std::size_t kStripBytes = 256 * 1024;

}  // namespace

Encoded write_tiff(std::uint32_t width, std::uint32_t height, base::ByteSpan rgb, std::optional<double> dpi) {
  const auto& loaded = libtiff();
  if (!loaded) return base::err("libtiff could not be loaded: " + loaded.error());
  const Libtiff& t = *loaded;
  MemoryFile file;
  Writer writer(t, file);
  TIFF* tiff = writer.get();
  if (tiff == nullptr) return base::err(failure(file));
  const bool bilevel = is_bilevel(rgb);
  const auto strip_rows = static_cast<std::uint32_t>(
      std::clamp<std::size_t>(kStripBytes / (std::size_t{width} * 3), 1, std::max<std::uint32_t>(height, 1)));
  bool tagged = t.TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width) && t.TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height) &&
                t.TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  if (bilevel) {
    // Group 4 codes each row against the one above: one strip for all.
    tagged = tagged && t.TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 1) &&
             t.TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1) &&
             t.TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE) &&
             t.TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4) &&
             t.TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, height);
  } else {
    tagged = tagged && t.TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8) &&
             t.TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3) &&
             t.TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB) &&
             t.TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE) &&
             t.TIFFSetField(tiff, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL) &&
             t.TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, strip_rows);
  }
  if (dpi) {
    tagged = tagged && t.TIFFSetField(tiff, TIFFTAG_XRESOLUTION, *dpi) &&
             t.TIFFSetField(tiff, TIFFTAG_YRESOLUTION, *dpi) &&
             t.TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  }
  if (!tagged) return base::err(failure(file));
  Rows rows(rgb, width, bilevel);
  for (std::uint32_t y = 0; y < height; ++y) {
    if (t.TIFFWriteScanline(tiff, rows.row(y), y, 0) < 0) return base::err(failure(file));
  }
  writer.close();
  if (!file.error.empty()) return base::err(file.error);
  return std::move(file.bytes);
}

}  // namespace vl::imaging::detail

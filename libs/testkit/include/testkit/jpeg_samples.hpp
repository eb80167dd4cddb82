// JPEG data made with libjpeg-turbo's encoder for the tests: any component
// count and stored colour space, baseline or progressive, with or without
// the Adobe marker, rows made on the fly so that huge images cost no
// memory.
#pragma once

#include <jpeglib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "base/bytes.hpp"

namespace vl::testkit {

struct JpegSpec {
  std::uint32_t width = 64;
  std::uint32_t height = 48;
  int components = 3;                // of the input rows
  J_COLOR_SPACE input = JCS_RGB;     // what the rows hold
  J_COLOR_SPACE stored = JCS_YCbCr;  // what the data holds
  bool adobe_marker = false;         // forced on or off
  bool jfif_marker = false;
  // The JFIF header's density (0: aspect ratio only, 1: per inch, 2: per
  // centimetre).
  std::uint8_t density_unit = 0;
  std::uint16_t x_density = 1;
  std::uint16_t y_density = 1;
  bool progressive = false;
  int quality = 90;
};

// row(y, out) fills width × components bytes.
inline base::ByteVec make_jpeg(const JpegSpec& spec, const std::function<void(std::uint32_t, std::uint8_t*)>& row) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = spec.width;
  info.image_height = spec.height;
  info.input_components = spec.components;
  info.in_color_space = spec.input;
  jpeg_set_defaults(&info);
  jpeg_set_colorspace(&info, spec.stored);
  jpeg_set_quality(&info, spec.quality, TRUE);
  info.write_Adobe_marker = spec.adobe_marker ? TRUE : FALSE;
  info.write_JFIF_header = spec.jfif_marker ? TRUE : FALSE;
  info.density_unit = spec.density_unit;
  info.X_density = spec.x_density;
  info.Y_density = spec.y_density;
  if (spec.progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<std::uint8_t> line(std::size_t{spec.width} * spec.components);
  while (info.next_scanline < info.image_height) {
    row(info.next_scanline, line.data());
    JSAMPROW p = line.data();
    jpeg_write_scanlines(&info, &p, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  base::ByteVec out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

// Every pixel the same.
inline base::ByteVec solid_jpeg(const JpegSpec& spec, std::vector<std::uint8_t> pixel) {
  return make_jpeg(spec, [&](std::uint32_t, std::uint8_t* out) {
    for (std::uint32_t x = 0; x < spec.width; ++x)
      for (int c = 0; c < spec.components; ++c) out[x * spec.components + c] = pixel[c];
  });
}

}  // namespace vl::testkit

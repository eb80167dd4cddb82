// RGB pixmaps for the renderer's tests and tools: our renders composited
// over white, peers' renders read from PPM files, and the comparison the
// fidelity harness uses.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "interp/document.hpp"
#include "quenby/render.hpp"

namespace vl::quenby::test {

using Rgb = std::array<int, 3>;

struct Pixmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // three bytes a pixel, rows top to bottom

  const std::uint8_t* at(int x, int y) const { return rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3; }
  Rgb pixel(int x, int y) const {
    const std::uint8_t* c = at(x, y);
    return {c[0], c[1], c[2]};
  }
};

// Pixels of a length in points at a scale, rounded up as page renderers
// round (the peers' page sizes agree).
inline std::uint16_t pixel_extent(double points, double scale) {
  const double v = std::ceil(points * scale - 0.01);
  return static_cast<std::uint16_t>(std::clamp(v, 1.0, 65535.0));
}

// The page rendered at dpi over opaque white.
inline std::optional<Pixmap> render_page(const interp::Document& doc, std::size_t index, double dpi,
                                         interp::Settings settings = {}) {
  const interp::Page* page = doc.page(index);
  if (!page) return std::nullopt;
  RenderSettings rs;
  rs.x_scale = rs.y_scale = static_cast<float>(dpi / 72.0);
  rs.background = {1, 1, 1, 1};
  rs.width = pixel_extent(page->width, rs.x_scale);
  rs.height = pixel_extent(page->height, rs.y_scale);
  const auto [w, h] = page_pixel_size(*page, rs);
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
  InterpreterCache cache;
  render(doc, *page, cache, settings, rs, rgba);
  Pixmap out{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 3)};
  for (std::size_t i = 0, n = static_cast<std::size_t>(w) * h; i < n; ++i) {
    // Premultiplied over white: c + (255 - a).
    const int a = rgba[i * 4 + 3];
    for (int c = 0; c < 3; ++c)
      out.rgb[i * 3 + c] = static_cast<std::uint8_t>(std::min(255, rgba[i * 4 + c] + 255 - a));
  }
  return out;
}

// A page rendered with the warnings the run reported.
struct Rendered {
  Pixmap pixmap;
  std::vector<std::string> warnings;

  bool warned(std::string_view text) const {
    return std::find(warnings.begin(), warnings.end(), text) != warnings.end();
  }
};

inline Rendered render_with_warnings(const interp::Document& doc, std::size_t index, double dpi) {
  Rendered out;
  interp::Settings settings;
  settings.warnings = [&out](const interp::Warning& w) { out.warnings.push_back(w.message); };
  out.pixmap = *render_page(doc, index, dpi, settings);
  return out;
}

// A binary PPM (P6, maxval 255); none when the file is not one.
inline std::optional<Pixmap> read_ppm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int w = 0, h = 0, maxval = 0;
  if (!(in >> magic >> w >> h >> maxval) || magic != "P6" || maxval != 255 || w <= 0 || h <= 0) return std::nullopt;
  in.get();
  Pixmap out{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 3)};
  if (!in.read(reinterpret_cast<char*>(out.rgb.data()), static_cast<std::streamsize>(out.rgb.size())))
    return std::nullopt;
  return out;
}

inline bool write_ppm(const std::string& path, const Pixmap& p) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << p.width << " " << p.height << "\n255\n";
  out.write(reinterpret_cast<const char*>(p.rgb.data()), static_cast<std::streamsize>(p.rgb.size()));
  return static_cast<bool>(out);
}

// Share of pixels (of the larger picture) differing by more than tolerance
// in some channel; pixels outside the smaller picture count as differing.
inline double differing_share(const Pixmap& a, const Pixmap& b, int tolerance) {
  const int w = std::max(a.width, b.width);
  const int h = std::max(a.height, b.height);
  if (w == 0 || h == 0) return 0;
  std::size_t differing = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (x >= a.width || y >= a.height || x >= b.width || y >= b.height) {
        ++differing;
        continue;
      }
      const std::uint8_t* p = a.at(x, y);
      const std::uint8_t* q = b.at(x, y);
      if (std::abs(p[0] - q[0]) > tolerance || std::abs(p[1] - q[1]) > tolerance || std::abs(p[2] - q[2]) > tolerance) {
        ++differing;
      }
    }
  }
  return static_cast<double>(differing) / (static_cast<double>(w) * h);
}

}  // namespace vl::quenby::test

#include "cpu_painter.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

#include "base/parallel_chunks.hpp"
#include "painter.hpp"

namespace vl::shell::detail {
namespace {

using Texture = CpuPainter::Texture;

// Where nothing is drawn, as the GL renderer clears: 0.94, 0.94, 0.95.
constexpr std::uint32_t kClear = 0xF0F0F2;
// Vertices snap to a 256th of a pixel, as GL rasterisers do, so that the
// edge tests are exact integers and a shared edge draws each pixel once.
constexpr float kSubpixels = 256.0f;
// Rows a band of the picture has at least, and the most bands.
constexpr int kBandRows = 24;
constexpr int kMostBands = 48;
// Runs of pixels go in blocks of this many, a count known when compiling,
// so that the compiler draws a block with vector instructions: a frame
// fills and blends several times the window's pixels.
constexpr std::ptrdiff_t kBlock = 8;

// Each pixel of [from, to) replaced by next(pixel).
template <typename Next>
inline void each_pixel(std::uint32_t* from, std::uint32_t* to, const Next& next) {
  for (; to - from >= kBlock; from += kBlock) {
    for (std::ptrdiff_t i = 0; i < kBlock; ++i) from[i] = next(from[i]);
  }
  for (; from < to; ++from) *from = next(*from);
}

void fill_pixels(std::uint32_t* from, std::uint32_t* to, std::uint32_t value) {
  each_pixel(from, to, [value](std::uint32_t) { return value; });
}

struct Colour {
  float r = 1;
  float g = 1;
  float b = 1;
  float a = 1;
};

Colour unpack(ImU32 packed) {
  constexpr float kScale = 1.0f / 255.0f;
  return {static_cast<float>(packed & 0xFFu) * kScale, static_cast<float>((packed >> 8) & 0xFFu) * kScale,
          static_cast<float>((packed >> 16) & 0xFFu) * kScale, static_cast<float>(packed >> 24) * kScale};
}

Colour texel(const Texture& texture, int x, int y) {
  const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(texture.width) + x;
  constexpr float kScale = 1.0f / 255.0f;
  if (texture.channels == 1) return {1, 1, 1, static_cast<float>(texture.texels[at]) * kScale};
  const std::uint8_t* p = &texture.texels[at * 4];
  return {p[0] * kScale, p[1] * kScale, p[2] * kScale, p[3] * kScale};
}

// A texel's row or column and the next one, clamped to the edge, and the
// weight of the next.
struct Taps {
  int first = 0;
  int second = 0;
  float weight = 0;
};

Taps taps(float coordinate, int size) {
  const float at = std::clamp(coordinate * static_cast<float>(size) - 0.5f, -1.0f, static_cast<float>(size));
  const float base = std::floor(at);
  const int first = static_cast<int>(base);
  return {std::clamp(first, 0, size - 1), std::clamp(first + 1, 0, size - 1), at - base};
}

Colour mix(const Colour& a, const Colour& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Linear filtering, clamped at the edges (GL_LINEAR, GL_CLAMP_TO_EDGE).
Colour sample(const Texture& texture, float u, float v) {
  const Taps across = taps(u, texture.width);
  const Taps down = taps(v, texture.height);
  const Colour top =
      mix(texel(texture, across.first, down.first), texel(texture, across.second, down.first), across.weight);
  const Colour bottom =
      mix(texel(texture, across.first, down.second), texel(texture, across.second, down.second), across.weight);
  return mix(top, bottom, down.weight);
}

inline std::uint32_t pack(const Colour& c) {
  const auto byte = [](float value) {
    return static_cast<std::uint32_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
  };
  return byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

// The fragment over the pixel by its alpha (source alpha, one minus
// source alpha); the window is opaque.
inline void blend(std::uint32_t& pixel, const Colour& c) {
  if (c.a <= 0.0f) return;
  if (c.a >= 1.0f) {
    pixel = pack(c);
    return;
  }
  const float keep = 1.0f - c.a;
  const auto channel = [&](float source, int shift) {
    const float below = static_cast<float>((pixel >> shift) & 0xFFu);
    const float value = source * c.a * 255.0f + below * keep + 0.5f;
    return static_cast<std::uint32_t>(std::clamp(value, 0.0f, 255.0f)) << shift;
  };
  pixel = channel(c.r, 16) | channel(c.g, 8) | channel(c.b, 0);
}

// One colour blended over many pixels in integers with eight bits below
// the point: the colour times its alpha, and how much of the pixel stays.
class FlatBlend {
 public:
  explicit FlatBlend(const Colour& c)
      : r_(premultiplied(c.r, c.a)),
        g_(premultiplied(c.g, c.a)),
        b_(premultiplied(c.b, c.a)),
        keep_(static_cast<std::uint32_t>((1.0f - std::clamp(c.a, 0.0f, 1.0f)) * 256.0f + 0.5f)) {}
  std::uint32_t over(std::uint32_t pixel) const {
    const auto channel = [&](std::uint32_t source, int shift) {
      return std::min<std::uint32_t>((source + ((pixel >> shift) & 0xFFu) * keep_ + 128) >> 8, 255) << shift;
    };
    return channel(r_, 16) | channel(g_, 8) | channel(b_, 0);
  }

 private:
  static std::uint32_t premultiplied(float value, float alpha) {
    return static_cast<std::uint32_t>(std::clamp(value, 0.0f, 1.0f) * std::clamp(alpha, 0.0f, 1.0f) * 255.0f * 256.0f +
                                      0.5f);
  }
  std::uint32_t r_;
  std::uint32_t g_;
  std::uint32_t b_;
  std::uint32_t keep_;
};

// A run of pixels in one colour.
void fill_run(std::uint32_t* from, std::uint32_t* to, const Colour& c) {
  if (c.a <= 0.0f) return;
  if (c.a >= 1.0f) {
    fill_pixels(from, to, pack(c));
    return;
  }
  const FlatBlend flat(c);
  each_pixel(from, to, [&flat](std::uint32_t pixel) { return flat.over(pixel); });
}

inline Colour times(const Colour& a, const Colour& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// A vertex in target pixels, snapped.
struct Vertex {
  std::int64_t x = 0;  // 256ths of a pixel
  std::int64_t y = 0;
  ImVec2 uv;
  Colour colour;
};

class Rasteriser {
 public:
  Rasteriser(const PixelTarget& target, PixelBox clip, const Texture* texture)
      : target_(target), clip_(clip), texture_(texture) {}

  // An axis-aligned rectangle of one colour whose texture coordinates run
  // along its sides: the pixels whose centres lie in [x0, x1) × [y0, y1),
  // as its two triangles would draw them.
  void rectangle(const Vertex& top_left, const Vertex& bottom_right) const {
    const auto first = [](std::int64_t edge) {
      // The first pixel whose centre (p + 0.5) is at or past the edge.
      return static_cast<int>((edge - 128 + 255) >> 8);
    };
    const int x0 = std::max(first(top_left.x), clip_.x0);
    const int x1 = std::min(first(bottom_right.x), clip_.x1);
    const int y0 = std::max(first(top_left.y), clip_.y0);
    const int y1 = std::min(first(bottom_right.y), clip_.y1);
    if (x0 >= x1 || y0 >= y1) return;
    const Colour& colour = top_left.colour;
    const bool flat = !texture_ || (top_left.uv.x == bottom_right.uv.x && top_left.uv.y == bottom_right.uv.y);
    if (flat) {
      const Colour c = texture_ ? times(colour, sample(*texture_, top_left.uv.x, top_left.uv.y)) : colour;
      fill(x0, y0, x1, y1, c);
      return;
    }
    const float left = static_cast<float>(top_left.x) / kSubpixels;
    const float top = static_cast<float>(top_left.y) / kSubpixels;
    const float du =
        (bottom_right.uv.x - top_left.uv.x) / (static_cast<float>(bottom_right.x - top_left.x) / kSubpixels);
    const float dv =
        (bottom_right.uv.y - top_left.uv.y) / (static_cast<float>(bottom_right.y - top_left.y) / kSubpixels);
    if (texel_for_pixel(du, texture_->width) && texel_for_pixel(dv, texture_->height)) {
      const float u = (top_left.uv.x + (static_cast<float>(x0) + 0.5f - left) * du) * texture_->width - 0.5f;
      const float v = (top_left.uv.y + (static_cast<float>(y0) + 0.5f - top) * dv) * texture_->height - 0.5f;
      if (std::abs(u - std::round(u)) < 1e-3f && std::abs(v - std::round(v)) < 1e-3f) {
        copy(x0, y0, x1, y1, static_cast<int>(std::lround(u)), static_cast<int>(std::lround(v)), colour);
        return;
      }
    }
    for (int y = y0; y < y1; ++y) {
      std::uint32_t* row = target_.pixels + static_cast<std::size_t>(y) * target_.stride;
      const float v = top_left.uv.y + (static_cast<float>(y) + 0.5f - top) * dv;
      for (int x = x0; x < x1; ++x) {
        const float u = top_left.uv.x + (static_cast<float>(x) + 0.5f - left) * du;
        blend(row[x], times(colour, sample(*texture_, u, v)));
      }
    }
  }

  void triangle(Vertex a, Vertex b, Vertex c) const {
    std::int64_t area = edge_of(a, b).at(c.x, c.y);
    if (area == 0) return;
    if (area < 0) {
      std::swap(b, c);
      area = -area;
    }
    const int x0 = std::max(pixel_floor(std::min({a.x, b.x, c.x})), clip_.x0);
    const int x1 = std::min(pixel_floor(std::max({a.x, b.x, c.x})) + 1, clip_.x1);
    const int y0 = std::max(pixel_floor(std::min({a.y, b.y, c.y})), clip_.y0);
    const int y1 = std::min(pixel_floor(std::max({a.y, b.y, c.y})) + 1, clip_.y1);
    if (x0 >= x1 || y0 >= y1) return;
    // Each edge's value at a pixel centre, with the pixel's own step; a
    // centre on an edge belongs to the triangle only for top and left edges.
    const Edge ab = edge_of(a, b);  // opposite c
    const Edge bc = edge_of(b, c);  // opposite a
    const Edge ca = edge_of(c, a);  // opposite b
    const bool same = a.colour.r == b.colour.r && a.colour.g == b.colour.g && a.colour.b == b.colour.b &&
                      a.colour.a == b.colour.a && a.colour.r == c.colour.r && a.colour.g == c.colour.g &&
                      a.colour.b == c.colour.b && a.colour.a == c.colour.a && a.uv.x == b.uv.x && a.uv.y == b.uv.y &&
                      a.uv.x == c.uv.x && a.uv.y == c.uv.y;
    const Colour flat = texture_ ? times(a.colour, sample(*texture_, a.uv.x, a.uv.y)) : a.colour;
    const float scale = 1.0f / static_cast<float>(area);
    for (int y = y0; y < y1; ++y) {
      std::uint32_t* row = target_.pixels + static_cast<std::size_t>(y) * target_.stride;
      const std::int64_t cy = std::int64_t{y} * 256 + 128;
      const std::int64_t cx = std::int64_t{x0} * 256 + 128;
      std::int64_t wa = bc.at(cx, cy);
      std::int64_t wb = ca.at(cx, cy);
      std::int64_t wc = ab.at(cx, cy);
      // The row's run inside all three edges, found from each edge's value
      // at the row's first pixel rather than by testing every pixel of the
      // box: a fan of a rounded window's triangles each spans the window.
      std::int64_t first = 0;
      std::int64_t last = x1 - 1 - x0;
      if (!bc.narrow(wa, first, last) || !ca.narrow(wb, first, last) || !ab.narrow(wc, first, last) || first > last) {
        continue;
      }
      wa += bc.step * first;
      wb += ca.step * first;
      wc += ab.step * first;
      if (same) {
        fill_run(row + x0 + first, row + x0 + last + 1, flat);
        continue;
      }
      for (int x = x0 + static_cast<int>(first); x <= x0 + last; ++x, wa += bc.step, wb += ca.step, wc += ab.step) {
        const float la = static_cast<float>(wa) * scale;
        const float lb = static_cast<float>(wb) * scale;
        const float lc = 1.0f - la - lb;
        const Colour colour{
            a.colour.r * la + b.colour.r * lb + c.colour.r * lc, a.colour.g * la + b.colour.g * lb + c.colour.g * lc,
            a.colour.b * la + b.colour.b * lb + c.colour.b * lc, a.colour.a * la + b.colour.a * lb + c.colour.a * lc};
        if (!texture_) {
          blend(row[x], colour);
          continue;
        }
        const float u = a.uv.x * la + b.uv.x * lb + c.uv.x * lc;
        const float v = a.uv.y * la + b.uv.y * lb + c.uv.y * lc;
        blend(row[x], times(colour, sample(*texture_, u, v)));
      }
    }
  }

 private:
  // An edge p → q as a function of a point: positive on the side of the
  // triangle's third vertex; least is 0 for top and left edges and 1 for
  // the rest, so a centre exactly on a shared edge is drawn once.
  struct Edge {
    std::int64_t dx = 0;
    std::int64_t dy = 0;
    std::int64_t px = 0;
    std::int64_t py = 0;
    std::int64_t step = 0;
    std::int64_t least = 0;
    std::int64_t at(std::int64_t x, std::int64_t y) const { return dx * (y - py) - dy * (x - px); }
    // Narrows [first, last], pixels from a row's first, to those where the
    // edge's value (`value` at the first) reaches `least`; false when none.
    bool narrow(std::int64_t value, std::int64_t& first, std::int64_t& last) const {
      const std::int64_t need = least - value;  // step × n ≥ need
      if (step == 0) return need <= 0;
      if (step > 0) {
        first = std::max(first, ceil_div(need, step));
      } else {
        last = std::min(last, floor_div(-need, -step));
      }
      return true;
    }
  };

  // Integer division rounding down and up, for a positive divisor.
  static std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
  static std::int64_t ceil_div(std::int64_t a, std::int64_t b) { return a >= 0 ? (a + b - 1) / b : -((-a) / b); }

  static Edge edge_of(const Vertex& p, const Vertex& q) {
    Edge e{q.x - p.x, q.y - p.y, p.x, p.y, 0, 0};
    e.step = -e.dy * 256;
    const bool top_left = e.dy < 0 || (e.dy == 0 && e.dx > 0);
    e.least = top_left ? 0 : 1;
    return e;
  }

  static int pixel_floor(std::int64_t subpixels) { return static_cast<int>(subpixels >> 8); }

  // Whether one texel goes to one pixel along a side.
  static bool texel_for_pixel(float per_pixel, int size) {
    return std::abs(per_pixel * static_cast<float>(size) - 1.0f) < 1e-5f;
  }

  void fill(int x0, int y0, int x1, int y1, const Colour& c) const {
    for (int y = y0; y < y1; ++y) {
      std::uint32_t* row = target_.pixels + static_cast<std::size_t>(y) * target_.stride;
      fill_run(row + x0, row + x1, c);
    }
  }

  // Texels u, v onwards one to a pixel (page images shown at their size).
  void copy(int x0, int y0, int x1, int y1, int u, int v, const Colour& colour) const {
    const Texture& t = *texture_;
    const bool white = colour.r >= 1.0f && colour.g >= 1.0f && colour.b >= 1.0f && colour.a >= 1.0f;
    // Opaque texels within the texture's width go across in blocks.
    const bool opaque_runs =
        std::endian::native == std::endian::little && white && t.channels == 4 && u >= 0 && u + (x1 - x0) <= t.width;
    for (int y = y0; y < y1; ++y) {
      std::uint32_t* row = target_.pixels + static_cast<std::size_t>(y) * target_.stride;
      const int ty = std::clamp(v + (y - y0), 0, t.height - 1);
      int x = x0;
      if (opaque_runs) {
        x += copy_opaque(row + x0, &t.texels[(static_cast<std::size_t>(ty) * t.width + u) * 4], x1 - x0);
      }
      for (; x < x1; ++x) {
        const int tx = std::clamp(u + (x - x0), 0, t.width - 1);
        if (white && t.channels == 4) {
          const std::uint8_t* p = &t.texels[(static_cast<std::size_t>(ty) * t.width + tx) * 4];
          if (p[3] == 255) {
            row[x] = std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
            continue;
          }
        }
        blend(row[x], times(colour, texel(t, tx, ty)));
      }
    }
  }

  // Blocks of RGBA texels that are all opaque, as the window's pixels,
  // from the row's start; how many pixels were done.
  static int copy_opaque(std::uint32_t* out, const std::uint8_t* texels, int count) {
    int done = 0;
    for (; count - done >= kBlock; done += kBlock) {
      std::array<std::uint32_t, kBlock> block;
      std::memcpy(block.data(), texels + static_cast<std::size_t>(done) * 4, sizeof block);
      std::uint32_t alpha = 0xFFu;
      for (const std::uint32_t texel : block) alpha &= texel >> 24;
      if (alpha != 0xFFu) break;
      // Bytes R G B A read as a little-endian word: R low, B at 16.
      for (std::ptrdiff_t i = 0; i < kBlock; ++i) {
        const std::uint32_t texel = block[i];
        out[done + i] = (texel & 0xFFu) << 16 | (texel & 0xFF00u) | ((texel >> 16) & 0xFFu);
      }
    }
    return done;
  }

  const PixelTarget& target_;
  PixelBox clip_;
  const Texture* texture_;
};

// Positions far off the window (or not numbers) are held within ten
// million pixels, so that the edge tests cannot overflow.
std::int64_t snapped(float at, float origin, float scale) {
  constexpr float kFarthest = 1e7f;
  return std::llround(std::fmax(std::fmin((at - origin) * scale, kFarthest), -kFarthest) * kSubpixels);
}

Vertex vertex_of(const ImDrawVert& v, const ImVec2& origin, const ImVec2& scale) {
  return {snapped(v.pos.x, origin.x, scale.x), snapped(v.pos.y, origin.y, scale.y), {v.uv.x, v.uv.y}, unpack(v.col)};
}

// Whether six indices from `at` are the toolkit's rectangle (0 1 2, 0 2 3
// of four vertices from the top left, clockwise) with sides along the axes,
// one colour and texture coordinates along its sides.
bool is_rectangle(const ImDrawIdx* index, const ImDrawVert* vertices) {
  const ImDrawIdx first = index[0];
  if (index[1] != first + 1 || index[2] != first + 2 || index[3] != first || index[4] != first + 2 ||
      index[5] != first + 3) {
    return false;
  }
  const ImDrawVert& a = vertices[first];
  const ImDrawVert& b = vertices[first + 1];
  const ImDrawVert& c = vertices[first + 2];
  const ImDrawVert& d = vertices[first + 3];
  return a.pos.y == b.pos.y && c.pos.y == d.pos.y && a.pos.x == d.pos.x && b.pos.x == c.pos.x && a.pos.x < c.pos.x &&
         a.pos.y < c.pos.y && a.col == b.col && a.col == c.col && a.col == d.col && a.uv.y == b.uv.y &&
         c.uv.y == d.uv.y && a.uv.x == d.uv.x && b.uv.x == c.uv.x;
}

}  // namespace

void CpuPainter::draw(ImDrawData* data, const PixelTarget& target, const std::optional<PixelBox>& only) const {
  const PixelBox limit = within_window(only, target.width, target.height);
  const int rows = limit.y1 - limit.y0;
  if (rows <= 0 || limit.x1 <= limit.x0) return;
  // Bands of rows drawn side by side, each with every command clipped to
  // it; more bands than threads, as text and pictures crowd some of them.
  const auto bands = static_cast<std::size_t>(std::clamp(rows / kBandRows, 1, kMostBands));
  base::for_each_chunk(bands, 0, [&](std::size_t band) {
    const auto count = static_cast<int>(bands);
    const auto at = static_cast<int>(band);
    draw_part(data, target, {limit.x0, limit.y0 + rows * at / count, limit.x1, limit.y0 + rows * (at + 1) / count});
  });
}

void CpuPainter::draw_part(ImDrawData* data, const PixelTarget& target, const PixelBox& limit) const {
  for (int y = limit.y0; y < limit.y1; ++y) {
    std::uint32_t* row = target.pixels + static_cast<std::size_t>(y) * target.stride;
    fill_pixels(row + limit.x0, row + limit.x1, kClear);
  }
  if (!data) return;
  const ImVec2 origin = data->DisplayPos;
  const ImVec2 scale = data->FramebufferScale;
  for (int n = 0; n < data->CmdListsCount; ++n) {
    const ImDrawList* list = data->CmdLists[n];
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      // The program sets no callbacks, and the toolkit's own (resetting a
      // GPU's state) mean nothing here.
      if (cmd.UserCallback) continue;
      // The clip rectangle in pixels, truncated as the GL renderer does,
      // then within the limit.
      const float x0 = (cmd.ClipRect.x - origin.x) * scale.x;
      const float y0 = (cmd.ClipRect.y - origin.y) * scale.y;
      const float x1 = (cmd.ClipRect.z - origin.x) * scale.x;
      const float y1 = (cmd.ClipRect.w - origin.y) * scale.y;
      if (x1 <= x0 || y1 <= y0) continue;
      const PixelBox clip{std::max(static_cast<int>(x0), limit.x0), std::max(static_cast<int>(y0), limit.y0),
                          std::min(static_cast<int>(x0) + static_cast<int>(x1 - x0), limit.x1),
                          std::min(static_cast<int>(y0) + static_cast<int>(y1 - y0), limit.y1)};
      if (clip.x1 <= clip.x0 || clip.y1 <= clip.y0) continue;
      const Rasteriser raster(target, clip, texture(reinterpret_cast<TextureId>(cmd.GetTexID())));
      const ImDrawVert* vertices = list->VtxBuffer.Data + cmd.VtxOffset;
      const ImDrawIdx* index = list->IdxBuffer.Data + cmd.IdxOffset;
      const ImDrawIdx* end = index + cmd.ElemCount;
      // Every band walks every command whose clip it meets: shapes wholly
      // above or below the band (a pixel's margin beyond the snapped
      // edges) are passed over before their vertices are converted.
      const auto outside = [&](float top, float bottom) {
        return (bottom - origin.y) * scale.y <= static_cast<float>(clip.y0 - 1) ||
               (top - origin.y) * scale.y >= static_cast<float>(clip.y1 + 1);
      };
      while (index + 3 <= end) {
        if (index + 6 <= end && is_rectangle(index, vertices)) {
          if (!outside(vertices[index[0]].pos.y, vertices[index[2]].pos.y)) {
            raster.rectangle(vertex_of(vertices[index[0]], origin, scale),
                             vertex_of(vertices[index[2]], origin, scale));
          }
          index += 6;
          continue;
        }
        const float a = vertices[index[0]].pos.y, b = vertices[index[1]].pos.y, c = vertices[index[2]].pos.y;
        if (!outside(std::min({a, b, c}), std::max({a, b, c}))) {
          raster.triangle(vertex_of(vertices[index[0]], origin, scale), vertex_of(vertices[index[1]], origin, scale),
                          vertex_of(vertices[index[2]], origin, scale));
        }
        index += 3;
      }
    }
  }
}

void CpuPainter::upload_fonts(ImFontAtlas& atlas) {
  if (font_) textures_.erase(font_);
  unsigned char* pixels = nullptr;
  int width = 0;
  int height = 0;
  Texture font;
  if (atlas.TexPixelsUseColors) {
    atlas.GetTexDataAsRGBA32(&pixels, &width, &height);
    font.channels = 4;
  } else {
    atlas.GetTexDataAsAlpha8(&pixels, &width, &height);
    font.channels = 1;
  }
  font.width = width;
  font.height = height;
  font.texels.assign(pixels, pixels + static_cast<std::size_t>(width) * height * font.channels);
  font_ = next_++;
  textures_.emplace(font_, std::move(font));
  atlas.SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(font_)));
}

TextureId CpuPainter::create_texture(std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> rgba) {
  return adopt_texture(width, height, {rgba.begin(), rgba.end()});
}

TextureId CpuPainter::adopt_texture(std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t>&& rgba) {
  if (width == 0 || height == 0 || rgba.size() != std::size_t{width} * height * 4) return 0;
  const TextureId id = next_++;
  textures_.emplace(id, Texture{static_cast<int>(width), static_cast<int>(height), 4, std::move(rgba)});
  return id;
}

void CpuPainter::destroy_texture(TextureId texture) { textures_.erase(texture); }

const CpuPainter::Texture* CpuPainter::texture(TextureId id) const {
  const auto found = textures_.find(id);
  return found == textures_.end() ? nullptr : &found->second;
}

WindowImage read_pixels(const PixelTarget& target, const PixelBox& box) {
  WindowImage image = image_for(box);
  std::uint8_t* out = image.rgba.data();
  for (int y = box.y0; y < box.y1; ++y) {
    const std::uint32_t* row = target.pixels + static_cast<std::size_t>(y) * target.stride;
    for (int x = box.x0; x < box.x1; ++x) {
      const std::uint32_t pixel = row[x];
      *out++ = static_cast<std::uint8_t>(pixel >> 16);
      *out++ = static_cast<std::uint8_t>(pixel >> 8);
      *out++ = static_cast<std::uint8_t>(pixel);
      *out++ = 255;
    }
  }
  return image;
}

}  // namespace vl::shell::detail

#include "paint/function_grid.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace vl::interp::detail {

namespace {

// Pixels a side of the coarsest block (a power of two).
constexpr int kBlock = 16;
// Most an 8-bit channel may differ from the corners' mix for a block to be
// mixed rather than split.
constexpr int kAgree = 2;

// A colour computed at a pixel centre, opaque. Centres outside the domain
// take the colour of its nearest point, so that blocks across its edge mix
// like any other and only the pixels inside it are kept.
using Sample = Rgba8;

// Four channels in 16.16 fixed point.
using Fixed = std::array<std::int32_t, 4>;

// Pixel i of a row mixed across: each channel from start by step a pixel,
// truncated.
Rgba8 mixed(const Fixed& start, const Fixed& step, int i) {
  return {static_cast<std::uint8_t>((start[0] + i * step[0]) >> 16),
          static_cast<std::uint8_t>((start[1] + i * step[1]) >> 16),
          static_cast<std::uint8_t>((start[2] + i * step[2]) >> 16),
          static_cast<std::uint8_t>((start[3] + i * step[3]) >> 16)};
}

// A row of Count pixels mixed across. Count is fixed, and the channels are
// named rather than looped over, so that the compiler mixes several pixels
// at a time.
template <int Count>
void mix_run(Rgba8* out, const Fixed& start, const Fixed& step) {
  const std::int32_t r = start[0], g = start[1], b = start[2], a = start[3];
  const std::int32_t dr = step[0], dg = step[1], db = step[2], da = step[3];
  for (int i = 0; i < Count; ++i) {
    out[i] = {static_cast<std::uint8_t>((r + i * dr) >> 16), static_cast<std::uint8_t>((g + i * dg) >> 16),
              static_cast<std::uint8_t>((b + i * db) >> 16), static_cast<std::uint8_t>((a + i * da) >> 16)};
  }
}

// A whole row of a block of n pixels mixed across; false for a size that
// has no fixed run.
bool mix_whole(Rgba8* out, int n, const Fixed& start, const Fixed& step) {
  switch (n) {
    case kBlock: mix_run<kBlock>(out, start, step); return true;
    case kBlock / 2: mix_run<kBlock / 2>(out, start, step); return true;
    case kBlock / 4: mix_run<kBlock / 4>(out, start, step); return true;
    default: return false;
  }
}

class FunctionGrid {
 public:
  FunctionGrid(const PixelBlock& pixels, const Shading& shading, const FunctionPlacement& placement)
      : pixels_(pixels), shading_(shading), to_domain_(placement.to_domain), reach_(placement.domain_on_device) {
    const std::vector<double>& d = shading.domain;
    if (d.size() == 4)
      domain_ = {std::min(d[0], d[1]), std::max(d[0], d[1]), std::min(d[2], d[3]), std::max(d[2], d[3])};
  }

  void draw() {
    // The coarse blocks lie on the device from its origin, wherever the
    // pixels start, so that any pixels asked for get the same colours.
    const int x0 = aligned(pixels_.x0());
    const int y0 = aligned(pixels_.y0());
    const int columns = (pixels_.x0() + pixels_.width() - x0 + kBlock - 1) / kBlock;
    const int rows = (pixels_.y0() + pixels_.height() - y0 + kBlock - 1) / kBlock;
    // The corners of the coarse blocks, each computed once.
    std::vector<Sample> corners(static_cast<std::size_t>((columns + 1) * (rows + 1)));
    for (int j = 0; j <= rows; ++j) {
      for (int i = 0; i <= columns; ++i) {
        corners[static_cast<std::size_t>(j * (columns + 1) + i)] = sample(x0 + i * kBlock, y0 + j * kBlock);
      }
    }
    const auto corner = [&](int i, int j) { return corners[static_cast<std::size_t>(j * (columns + 1) + i)]; };
    // The middles of the coarse blocks' sides, each shared by two blocks
    // and computed once (where either of them reaches the domain): across
    // (top and bottom sides) and down (left and right sides).
    const int h = kBlock / 2;
    std::vector<Sample> across(static_cast<std::size_t>(columns * (rows + 1)));
    std::vector<Sample> down(static_cast<std::size_t>((columns + 1) * rows));
    for (int j = 0; j <= rows; ++j) {
      for (int i = 0; i <= columns; ++i) {
        if (i < columns && reaches(x0 + i * kBlock, y0 + (j - 1) * kBlock, kBlock, 2 * kBlock)) {
          across[static_cast<std::size_t>(j * columns + i)] = sample(x0 + i * kBlock + h, y0 + j * kBlock);
        }
        if (j < rows && reaches(x0 + (i - 1) * kBlock, y0 + j * kBlock, 2 * kBlock, kBlock)) {
          down[static_cast<std::size_t>(j * (columns + 1) + i)] = sample(x0 + i * kBlock, y0 + j * kBlock + h);
        }
      }
    }
    for (int j = 0; j < rows; ++j) {
      for (int i = 0; i < columns; ++i) {
        const Sides sides{across[static_cast<std::size_t>(j * columns + i)],
                          down[static_cast<std::size_t>(j * (columns + 1) + i)],
                          down[static_cast<std::size_t>(j * (columns + 1) + i + 1)],
                          across[static_cast<std::size_t>((j + 1) * columns + i)]};
        block(x0 + i * kBlock, y0 + j * kBlock, kBlock,
              {corner(i, j), corner(i + 1, j), corner(i, j + 1), corner(i + 1, j + 1)}, &sides);
      }
    }
  }

 private:
  // The start of the coarse block holding column or row p.
  static int aligned(int p) { return p - (p % kBlock + kBlock) % kBlock; }

  // The colour at the centre of pixel (x, y).
  Sample sample(int x, int y) const {
    const auto [u, v] = to_domain_.apply(x + 0.5, y + 0.5);
    const double in[2] = {std::clamp(u, domain_[0], domain_[1]), std::clamp(v, domain_[2], domain_[3])};
    return shading_.colour_of(in).rgba8();
  }

  bool inside(double u, double v) const {
    return u >= domain_[0] && u <= domain_[1] && v >= domain_[2] && v <= domain_[3];
  }
  bool inside(int x, int y) const {
    const auto [u, v] = to_domain_.apply(x + 0.5, y + 0.5);
    return inside(u, v);
  }

  static bool agree(const Sample& s, const Sample& a, const Sample& b) {
    for (std::size_t k = 0; k < 4; ++k) {
      if (std::abs(2 * s[k] - a[k] - b[k]) > 2 * kAgree) return false;
    }
    return true;
  }

  // The colours at the middles of a block's top, left, right and bottom
  // sides.
  struct Sides {
    Sample top, left, right, bottom;
  };

  // Whether the w × h pixels from (x, y) reach the domain.
  bool reaches(int x, int y, int w, int h) const {
    return reach_.x1 >= x && reach_.x0 <= x + w && reach_.y1 >= y && reach_.y0 <= y + h;
  }
  // Whether the n × n pixels from (x, y) overlap those painted.
  bool overlaps(int x, int y, int n) const {
    return x < pixels_.x0() + pixels_.width() && x + n > pixels_.x0() && y < pixels_.y0() + pixels_.height() &&
           y + n > pixels_.y0();
  }

  // The block of n × n pixels from (x, y), given the colours at the centres
  // of pixels (x, y), (x + n, y), (x, y + n) and (x + n, y + n): top left,
  // top right, bottom left, bottom right; and those at the middles of its
  // sides when they are known.
  void block(int x, int y, int n, const std::array<Sample, 4>& c, const Sides* known = nullptr) {
    // Blocks away from the domain stay unpainted, and those beside the
    // pixels are not needed.
    if (!reaches(x, y, n, n) || !overlaps(x, y, n)) return;
    const int h = n / 2;
    const Sample top = known ? known->top : sample(x + h, y);
    const Sample left = known ? known->left : sample(x, y + h);
    const Sample middle = sample(x + h, y + h);
    if (n == 2) {
      put(x, y, c[0]);
      put(x + 1, y, top);
      put(x, y + 1, left);
      put(x + 1, y + 1, middle);
      return;
    }
    const Sample right = known ? known->right : sample(x + n, y + h);
    const Sample bottom = known ? known->bottom : sample(x + h, y + n);
    if (agree(top, c[0], c[1]) && agree(bottom, c[2], c[3]) && agree(left, c[0], c[2]) && agree(right, c[1], c[3]) &&
        agree(middle, left, right) && agree(middle, top, bottom)) {
      fill(x, y, n, c);
      return;
    }
    block(x, y, h, {c[0], top, left, middle});
    block(x + h, y, h, {top, c[1], middle, right});
    block(x, y + h, h, {left, middle, c[2], bottom});
    block(x + h, y + h, h, {middle, right, bottom, c[3]});
  }

  void put(int x, int y, const Sample& s) {
    if (overlaps(x, y, 1) && inside(x, y)) {
      pixels_.line(y)[x - pixels_.x0()] = s;
    }
  }

  // The block's pixels mixed bilinearly from its corners: down each side,
  // then across, in 16.16 fixed point (exact: n is at most 16, a power of
  // two). Only the part over the pixels is written, its values stepped
  // from the block's own corner as if the whole were.
  void fill(int x, int y, int n, const std::array<Sample, 4>& c) {
    const int shift = std::countr_zero(static_cast<unsigned>(n));
    const int skip = std::max(0, pixels_.x0() - x);
    const int first_row = std::max(0, pixels_.y0() - y);
    const int width = std::min(n, pixels_.x0() + pixels_.width() - x);
    const int height = std::min(n, pixels_.y0() + pixels_.height() - y);
    // The domain is convex: with the block's corner pixels inside it, all
    // its pixels are; otherwise each is tested.
    const bool whole = inside(x, y) && inside(x + n - 1, y) && inside(x, y + n - 1) && inside(x + n - 1, y + n - 1);
    const content::Matrix& m = to_domain_;
    const auto side = [&](const Sample& top, const Sample& bottom, std::size_t k, int j) {
      return static_cast<std::int32_t>((top[k] * (n - j) + bottom[k] * j) << (16 - shift));
    };
    for (int j = first_row; j < height; ++j) {
      Fixed start, step;
      for (std::size_t k = 0; k < 4; ++k) {
        const std::int32_t left = side(c[0], c[2], k, j);
        step[k] = (side(c[1], c[3], k, j) - left) >> shift;
        start[k] = left + (1 << 15) + skip * step[k];
      }
      Rgba8* out = pixels_.line(y + j) + (x + skip - pixels_.x0());
      if (whole && skip == 0 && width == n && mix_whole(out, n, start, step)) continue;
      // The domain point stepped, not mapped, across the skipped pixels
      // too: the same steps give the same edge wherever the pixels start.
      auto [u, v] = m.apply(x + 0.5, y + j + 0.5);
      for (int i = 0; i < skip; ++i) {
        u += m.a;
        v += m.b;
      }
      for (int i = 0; i < width - skip; ++i, u += m.a, v += m.b) {
        if (whole || inside(u, v)) out[i] = mixed(start, step, i);
      }
    }
  }

  PixelBlock pixels_;
  const Shading& shading_;
  content::Matrix to_domain_;
  cos::Rect reach_;  // the domain's box on the device
  std::array<double, 4> domain_{0, 1, 0, 1};
};

}  // namespace

std::optional<FunctionPlacement> place_function_shading(const Shading& shading, const content::Matrix& to_device) {
  // Domain to device: the shading's matrix, then the placement.
  const content::Matrix domain_to_device = shading.matrix.multiply(to_device);
  const std::optional<content::Matrix> to_domain = domain_to_device.invert();
  if (!to_domain) return std::nullopt;
  const std::vector<double>& d = shading.domain;
  const cos::Rect domain =
      d.size() == 4 ? cos::Rect{std::min(d[0], d[1]), std::min(d[2], d[3]), std::max(d[0], d[1]), std::max(d[2], d[3])}
                    : cos::Rect{0, 0, 1, 1};
  return FunctionPlacement{*to_domain, domain_to_device.transform_rect(domain)};
}

void draw_function_shading(const PixelBlock& pixels, const Shading& shading, const FunctionPlacement& placement) {
  FunctionGrid(pixels, shading, placement).draw();
}

}  // namespace vl::interp::detail

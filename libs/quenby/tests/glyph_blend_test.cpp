// Glyph masks blended into the pixels without cairo come out as cairo's own
// stamp of them does, to the byte: every coverage over every kind of pixel
// beneath, opaque and translucent colours, masks cut by the surface's
// edges, and inside a group whose surface is offset from the page.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "glyph_masks.hpp"
#include "pixel_math.hpp"
#include "pixel_target.hpp"
#include "premultiplied_pixels.hpp"

namespace vl::quenby::detail {
namespace {

constexpr int kWidth = 40;
constexpr int kHeight = 24;

// A mask of every coverage, with runs of empty and full pixels as glyphs
// have, and a width that is no multiple of four.
GlyphMask make_mask() {
  auto rows = std::make_shared<GlyphCoverage>();
  rows->width = 23;
  rows->height = 17;
  rows->stride = cairo().cairo_format_stride_for_width(CAIRO_FORMAT_A8, rows->width);
  rows->bytes.assign(static_cast<std::size_t>(rows->stride) * rows->height, 0);
  for (int y = 0; y < rows->height; ++y) {
    for (int x = 0; x < rows->width; ++x) {
      const int i = y * rows->width + x;
      rows->bytes[y * rows->stride + x] = x < 5 ? 0 : x > 17 ? 255 : static_cast<unsigned char>(i * 37 % 256);
    }
  }
  return GlyphMask(std::move(rows));
}

struct Case {
  std::array<std::uint8_t, 4> rgba;
  int x;
  int y;
};

class GlyphBlend : public testing::TestWithParam<Case> {};

TEST_P(GlyphBlend, MatchesCairosStamp) {
  const Cairo& c = cairo();
  const Case& k = GetParam();
  const GlyphMask mask = make_mask();
  // In a group too: its surface covers part of the page, offset from it.
  for (const bool grouped : {false, true}) {
    SCOPED_TRACE(grouped ? "in a group" : "on the page");
    std::vector<unsigned char> results[2];
    for (const bool by_cairo : {true, false}) {
      Surface page(c.cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight));
      fill_beneath(page.get());
      CairoContext cr(c.cairo_create(page.get()));
      if (grouped) {
        c.cairo_new_path(cr.get());
        c.cairo_move_to(cr.get(), 3, 2);
        c.cairo_line_to(cr.get(), 37, 2);
        c.cairo_line_to(cr.get(), 37, 21);
        c.cairo_line_to(cr.get(), 3, 21);
        c.cairo_close_path(cr.get());
        c.cairo_clip(cr.get());
        c.cairo_push_group(cr.get());
        fill_beneath(c.cairo_get_group_target(cr.get()));
      }
      if (by_cairo) {
        c.cairo_set_source_rgba(cr.get(), k.rgba[0] / 255.0, k.rgba[1] / 255.0, k.rgba[2] / 255.0, k.rgba[3] / 255.0);
        mask.stamp(cr.get(), k.x, k.y);
      } else {
        const std::optional<PixelTarget> target = pixel_target(cr.get());
        ASSERT_TRUE(target);
        mask.blend(premultiplied_argb(k.rgba), k.x, k.y, *target);
        c.cairo_surface_mark_dirty(target->surface);
      }
      if (grouped) {
        c.cairo_pop_group_to_source(cr.get());
        c.cairo_paint(cr.get());
      }
      cr.reset();
      results[by_cairo ? 0 : 1] = pixels_of(page.get());
    }
    EXPECT_EQ(results[0], results[1]);
  }
}

INSTANTIATE_TEST_SUITE_P(Colours, GlyphBlend,
                         testing::Values(Case{{0, 0, 0, 255}, 9, 4}, Case{{200, 30, 90, 255}, 8, 3},
                                         Case{{10, 120, 250, 128}, 9, 4}, Case{{255, 255, 255, 1}, 9, 4},
                                         Case{{77, 0, 255, 254}, 9, 4},
                                         // Cut by the surface's edges.
                                         Case{{200, 30, 90, 255}, -6, -5}, Case{{10, 120, 250, 128}, 30, 15}));

}  // namespace
}  // namespace vl::quenby::detail

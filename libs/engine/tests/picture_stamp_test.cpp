// Picture stamps: placed over a rectangle or centred on a point at the
// picture's size (at most 200 points a side, never enlarged, turned with
// the page), drawn with the picture as pdftoppm shows it, one undo step;
// a picture that can't be used adds nothing.
#include <gtest/gtest.h>

#include <sstream>

#include "base/read_only_bytes.hpp"
#include "engine/engine.hpp"
#include "engine_test_support.hpp"
#include "imaging/encode_image.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::engine {
namespace {

using test::Opened;

// A width × height PNG of one opaque red.
PictureSource red_png(std::uint32_t width, std::uint32_t height) {
  base::ByteVec rgba(std::size_t{width} * height * 4);
  for (std::size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = 0xFF;
    rgba[i + 3] = 0xFF;
  }
  return {"red.png",
          std::make_shared<const base::ReadOnlyBytes>(
              imaging::encode_image(width, height, rgba, imaging::ImageFormat::Png, 90).value()),
          0};
}

AddPictureStamp stamp(PictureSource picture, cos::Rect rect, std::uint64_t page = 0) {
  return AddPictureStamp{"Approved by us", std::move(picture), "Mine", page, rect, ""};
}

// The first comment's rectangle as the view reads it.
cos::Rect placed(const Opened& o) {
  const auto& r = o.session().view().annotations.at(0).rect;
  return {r.x0, r.y0, r.x1, r.y1};
}

void expect_rect(const cos::Rect& got, const cos::Rect& want) {
  EXPECT_NEAR(got.x0, want.x0, 1e-4);
  EXPECT_NEAR(got.y0, want.y0, 1e-4);
  EXPECT_NEAR(got.x1, want.x1, 1e-4);
  EXPECT_NEAR(got.y1, want.y1, 1e-4);
}

TEST(PictureStamp, PlacedAtAPointOrOverARectangle) {
  const struct {
    const char* name;
    std::uint32_t width, height;
    int rotation;
    cos::Rect at;
    cos::Rect want;
  } rows[] = {
      // The longer side comes down to 200 points.
      {"large picture at a point", 1000, 500, 0, {306, 396, 306, 396}, {206, 346, 406, 446}},
      // Never enlarged.
      {"small picture at a point", 100, 50, 0, {306, 396, 306, 396}, {256, 371, 356, 421}},
      // Width and height swap on a turned page.
      {"turned page", 1000, 500, 90, {306, 396, 306, 396}, {256, 296, 356, 496}},
      {"rectangle as given", 1000, 500, 90, {10, 20, 110, 70}, {10, 20, 110, 70}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Opened o;
    test::open(o, test::one_page_pdf());
    if (row.rotation != 0) {
      ASSERT_EQ(o.apply(RotatePages{{0}, row.rotation}), "ok");
    }
    ASSERT_EQ(o.apply(stamp(red_png(row.width, row.height), row.at)), "ok");
    ASSERT_EQ(o.session().view().annotations.size(), 1u);
    EXPECT_EQ(o.session().view().annotations[0].subtype, "Stamp");
    expect_rect(placed(o), row.want);
    EXPECT_EQ(o.session().undo_label(), "Add stamp");
  }
}

// The pixel of a binary PPM at (x, y), as r, g, b.
std::array<int, 3> pixel(const base::ByteVec& ppm, int x, int y) {
  std::istringstream header(std::string(ppm.begin(), ppm.begin() + std::min<std::size_t>(ppm.size(), 32)));
  std::string magic;
  int width = 0, height = 0, max = 0;
  header >> magic >> width >> height >> max;
  const std::size_t start = static_cast<std::size_t>(header.tellg()) + 1;
  const std::size_t at = start + (static_cast<std::size_t>(y) * width + x) * 3;
  if (magic != "P6" || x >= width || y >= height || at + 2 >= ppm.size()) return {-1, -1, -1};
  return {ppm[at], ppm[at + 1], ppm[at + 2]};
}

TEST(PictureStamp, DrawnWithThePictureAndUndone) {
  if (!testkit::tool_available("pdftoppm") || !testkit::tool_available("qpdf")) GTEST_SKIP() << "no peer tools";
  Opened o;
  test::open(o, test::one_page_pdf());
  ASSERT_EQ(o.apply(stamp(red_png(1000, 500), {306, 396, 306, 396})), "ok");
  const testkit::ScratchDir dir;
  testkit::write_file(dir / "stamped.pdf", *o.engine.save_full_bytes(o.id).value());
  const auto check = testkit::run_tool({"qpdf", "--check", (dir / "stamped.pdf").string()});
  EXPECT_TRUE(check.ok()) << check.out << check.err;
  const auto render =
      testkit::run_tool({"pdftoppm", "-r", "72", "-singlefile", (dir / "stamped.pdf").string(), (dir / "p").string()});
  ASSERT_TRUE(render.ok()) << render.err;
  const base::ByteVec ppm = testkit::read_file(dir / "p.ppm");
  // Inside the 200 × 100 box (x 206..406, y from the top 346..446) red,
  // outside white.
  const auto near = [&](int x, int y, std::array<int, 3> want) {
    const std::array<int, 3> got = pixel(ppm, x, y);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 2) << x << ", " << y;
  };
  const std::array<int, 3> red{255, 0, 0}, white{255, 255, 255};
  near(306, 396, red);
  near(210, 350, red);
  near(402, 442, red);
  near(200, 396, white);
  near(306, 340, white);
  near(306, 452, white);

  EXPECT_EQ(test::text(o.engine.undo(o.id)), "Add stamp");
  EXPECT_TRUE(o.session().view().annotations.empty());
}

TEST(PictureStamp, PdfPagesAndUnusableFiles) {
  Opened o;
  test::open(o, test::one_page_pdf());
  // A PDF's page is the picture at its size in points: 612 × 792 → 154.5 × 200.
  ASSERT_EQ(o.apply(stamp({"page.pdf", test::one_page_pdf(), 0}, {306, 396, 306, 396})), "ok");
  expect_rect(placed(o), {306 - 612 * 200.0 / 792 / 2, 296, 306 + 612 * 200.0 / 792 / 2, 496});
  EXPECT_EQ(o.apply(stamp({"page.pdf", test::one_page_pdf(), 3}, {306, 396, 306, 396})), "page 4 does not exist");
  EXPECT_EQ(o.apply(stamp({"notes.png", test::bytes_of("not a picture"), 0}, {306, 396, 306, 396})),
            "couldn't use notes.png: use a PNG, JPEG, JPEG 2000, TIFF, GIF or BMP image");
  EXPECT_EQ(o.apply(stamp(red_png(10, 10), {306, 396, 306, 396}, 5)), "page 6 does not exist");
  EXPECT_EQ(o.session().view().annotations.size(), 1u);
  EXPECT_EQ(test::text(o.engine.undo(o.id)), "Add stamp");
  EXPECT_EQ(test::text(o.engine.undo(o.id)), "nothing to undo");
}

}  // namespace
}  // namespace vl::engine

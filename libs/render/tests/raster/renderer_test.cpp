/*
 * Drives a renderer through fake page jobs that crash, throw or meet bytes they cannot parse, and
 * checks what each request is answered and how many parses that took. The other tests need no
 * renderer: they pin the arithmetic from page size and scale to pixels, and the wording of
 * messages. The two scale functions work as a pair: max_scale picks a scale within the side and
 * area limits, and pixel_extent turns it into whole pixels that must still fit.
 */
#include "render/raster/renderer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/read_only_bytes.hpp"
#include "fake_page_jobs.hpp"
#include "raster/answers.hpp"
#include "render/raster/scale.hpp"

namespace vl::render::raster {
namespace {

using test::FakeJobs;
using test::image;
using test::text_of;

// A crash or a throw becomes the answer's error and uses up the parse it ran on. Page 0 and the
// crash on page 2 share parse 1, the throw on page 3 ends parse 2, and the text request runs on
// parse 3.
TEST(Renderer, CrashedRequestIsAnsweredAndTheNextRunsOnAFreshParse) {
  const auto jobs = std::make_shared<FakeJobs>();
  jobs->set(2, FakeJobs::Behaviour::Crash);
  jobs->set(3, FakeJobs::Behaviour::Throw);
  Renderer renderer(FakeJobs::pdf_bytes(), {}, jobs);
  EXPECT_TRUE(renderer.render(image(0)).ok());
  const PageImage crashed = renderer.render(image(2));
  EXPECT_EQ(crashed.error, "renderer crashed on page 3: boom");
  EXPECT_TRUE(crashed.pixels.empty());
  EXPECT_EQ(crashed.width, 0u);
  const PageImage thrown = renderer.render(image(3));
  EXPECT_EQ(thrown.error, "renderer crashed on page 4: thrown");
  const PageImage text = renderer.render(text_of(1));
  ASSERT_TRUE(text.text);
  EXPECT_EQ(text.text->text(), "p1");
  EXPECT_EQ(text.width, 0u);
  std::vector<int> parses;
  for (const test::Run& run : jobs->runs()) parses.push_back(run.parse);
  EXPECT_EQ(parses, (std::vector<int>{1, 1, 2, 3}));
}

TEST(Renderer, UnparseableBytesAnswerEveryRequestWithTheSameFailure) {
  const auto jobs = std::make_shared<FakeJobs>();
  Renderer renderer(std::make_shared<const base::ReadOnlyBytes>(base::to_vec("junk")), {}, jobs);
  for (const RenderRequest& request : {image(0), text_of(0), image(7)}) {
    const PageImage answer = renderer.render(request);
    EXPECT_EQ(answer.error, "the document could not be parsed");
    EXPECT_EQ(answer.request, request);
  }
  // Three requests but one parse: the failure is kept, so the same bytes are not tried again.
  EXPECT_EQ(jobs->parses(), 1);
}

TEST(RenderScale, PixelExtent) {
  struct Case {
    float length, scale;
    std::uint32_t expected;
  };
  // In float the last row's product lands just above 8000 (about 8000.0005), so a plain ceil would
  // give 8001. A small allowance has to come off before rounding up, as in the first row's
  // 1223.99.
  const Case cases[] = {
      {612, 2, 1224},                                        // US Letter at 2: ceil(1223.99)
      {792, 2, 1584},                                        //
      {0, 1, 1},                                             // never below one pixel
      {1e30f, 1e10f, 1},                                     // overflow to infinity
      {std::numeric_limits<float>::quiet_NaN(), 1, 1},       // not finite
      {4e9f, 2, std::numeric_limits<std::uint32_t>::max()},  // saturates
      {14400, 0.5555556f, 8000},                             // the area-limited page below
  };
  for (const Case& c : cases) EXPECT_EQ(pixel_extent(c.length, c.scale), c.expected) << c.length << " " << c.scale;
}

TEST(RenderScale, MaxScaleKeepsSideAndArea) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float width, height, requested, expected;
  };
  // For the 14400 pt square the side limit alone would allow 8192 / 14400 = 0.5689, but the area
  // limit brings it down to 8000 / 14400. A request that is zero, negative or not finite is
  // answered with the largest scale the page allows, not refused.
  const Case cases[] = {
      {612, 792, 2, 2},                  // within limits: unchanged
      {14400, 14400, 1, 0.5555556f},     // the area limit is below the side limit (0.5689)
      {100, 20000, 1, 8192.0f / 20000},  // the side limit
      {612, 792, 0, 8192.0f / 792},      // zero: the largest allowed scale
      {612, 792, -3, 8192.0f / 792},     // negative
      {612, 792, nan, 8192.0f / 792},    // NaN
      {612, 792, inf, 8192.0f / 792},    // infinite
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(max_scale(c.width, c.height, c.requested), c.expected) << c.width << " " << c.requested;
  }
  const float area = max_scale(14400, 14400, 1);
  EXPECT_EQ(pixel_extent(14400, area), 8000u);
}

TEST(RenderMessages, NumbersAreWrittenShortWithoutExponent) {
  EXPECT_EQ(format_float(2.0f), "2");
  EXPECT_EQ(format_float(0.4f), "0.4");
  EXPECT_EQ(format_float(0.5555556f), "0.5555556");
  EXPECT_EQ(format_float(1e-7f), "0.0000001");
  EXPECT_EQ(format_float(std::numeric_limits<float>::quiet_NaN()), "NaN");
  EXPECT_EQ(format_float(-std::numeric_limits<float>::infinity()), "-inf");
  // Page indexes count from 0 in requests and from 1 in messages, so index 0 reads as page 1 and
  // index 7 below as page 8.
  EXPECT_EQ(message::empty_page_box(0, 0.4f, 792), "page 1 has an empty or invalid page box (0.4\u00d7792 pt)");
  EXPECT_EQ(message::scale_refused(0, 1, 0.5555556f),
            "requested page 1 raster scale 1 exceeds renderer limits (maximum scale 0.5555556)");
  EXPECT_EQ(message::page_missing(7), "page 8 does not exist");
  RenderRequest text = text_of(11);
  EXPECT_EQ(message::took_too_long(text, std::chrono::milliseconds(20'000)),
            "text extraction for page 12 took longer than 20 s and was skipped; the page may be damaged or "
            "extremely complex");
  EXPECT_EQ(message::took_too_long(image(11), std::chrono::milliseconds(20'000)),
            "page 12 took longer than 20 s and was skipped; the page may be damaged or extremely complex");
}

}  // namespace
}  // namespace vl::render::raster

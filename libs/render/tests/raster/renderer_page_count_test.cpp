#include <gtest/gtest.h>

#include "base/read_only_bytes.hpp"
#include "fake_page_jobs.hpp"
#include "inspect_test_support.hpp"
#include "interp/document.hpp"
#include "render/raster/renderer.hpp"

namespace vl::render::raster {
namespace {

TEST(Renderer, PageCountIsThePagesOfItsParse) {
  // A real document through the document's own jobs.
  const Renderer three(render::test::pdf(render::test::document("", 3)), {});
  EXPECT_EQ(three.page_count(), 3u);
  // Bytes nothing can parse have no pages.
  const Renderer junk(std::make_shared<const base::ReadOnlyBytes>(base::to_vec("junk")), {});
  EXPECT_EQ(junk.page_count(), 0u);
  // Other jobs answer for their own parses.
  const Renderer fake(test::FakeJobs::pdf_bytes(), {}, std::make_shared<test::FakeJobs>());
  EXPECT_EQ(fake.page_count(), test::FakeParse::kFakePages);
}

TEST(Renderer, StartsFromTheCallersParse) {
  // The bytes themselves do not parse: pages come only from the parse given.
  const auto parsed = interp::Document::parse(render::test::pdf(render::test::document("", 3)), std::nullopt);
  ASSERT_TRUE(parsed.ok());
  const Renderer given(std::make_shared<const base::ReadOnlyBytes>(base::to_vec("junk")), {}, parsed.value());
  EXPECT_EQ(given.page_count(), 3u);
  const std::shared_ptr<const interp::Document> none;
  const Renderer parsed_here(render::test::pdf(render::test::document("", 2)), {}, none);
  EXPECT_EQ(parsed_here.page_count(), 2u);
}

}  // namespace
}  // namespace vl::render::raster

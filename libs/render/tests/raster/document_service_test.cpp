// A render service over a real document: its workers read one parse at the
// same time, and every answer is what the synchronous renderer gives.
#include <gtest/gtest.h>

#include "fake_page_jobs.hpp"
#include "render/raster/render_service.hpp"
#include "render/raster/renderer.hpp"
#include "testkit/pdf_builder.hpp"

namespace vl::render::raster {
namespace {

// Sixteen requests, an image and a text for each of eight pages, go to four workers in one submit.
// The expected answers are drawn afterwards by one renderer from the same bytes.
TEST(RenderServiceDocument, WorkersSharingOneParseDrawWhatTheRendererDraws) {
  testkit::PdfBuilder builder;
  for (int page = 0; page < 8; ++page) {
    // Index 3 gets blue 1, a rectangle 50 wide and the text "Page 4"; width and number differ on
    // every page, so an answer holding another page's content fails the comparison.
    builder.add_page("0 0 " + std::to_string(page % 2) + " rg 10 10 " + std::to_string(20 + 10 * page) +
                         " 50 re f BT /F1 12 Tf 20 150 Td (Page " + std::to_string(page + 1) + ") Tj ET",
                     "/MediaBox [0 0 200 200] /Resources << /Font << /F1 << /Type /Font /Subtype /Type1 "
                     "/BaseFont /Helvetica >> >> >>");
  }
  const auto bytes = builder.bytes();
  std::vector<RenderRequest> requests;
  for (std::uint64_t page = 0; page < 8; ++page) {
    requests.push_back(test::image(page));
    requests.push_back(test::text_of(page));
  }
  RenderService service(bytes, 4, {});
  service.submit(requests);
  const std::vector<PageImage> answers = test::collect(service, requests.size());
  ASSERT_EQ(answers.size(), requests.size());
  Renderer renderer(bytes, {});
  // Answers may arrive in any order, so each is checked against a drawing of the request it
  // carries, not against its position.
  for (const PageImage& answer : answers) {
    const PageImage expected = renderer.render(answer.request);
    SCOPED_TRACE("page " + std::to_string(answer.request.page) + (answer.request.text_only ? " text" : " image"));
    ASSERT_TRUE(answer.ok()) << *answer.error;
    EXPECT_EQ(answer.pixels, expected.pixels);
    EXPECT_EQ(answer.width, expected.width);
    if (answer.request.text_only) {
      ASSERT_TRUE(answer.text);
      // Compared with the literal text, since agreement with the renderer would not show an error
      // both share. Page indices start at 0, the drawn numbers at 1.
      EXPECT_EQ(answer.text->text(), "Page " + std::to_string(answer.request.page + 1));
    }
  }
}

}  // namespace
}  // namespace vl::render::raster

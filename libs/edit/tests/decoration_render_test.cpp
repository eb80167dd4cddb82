// Peer checks of whole decorations: every output passes qpdf --check, and
// taking a decoration off again draws the page exactly as before.
#include <gtest/gtest.h>

#include <functional>

#include "edit/decorations.hpp"
#include "edit/header_footer.hpp"
#include "edit/watermark.hpp"
#include "edit_fixture.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"

namespace vl::edit {
namespace {

// The name serves as both file name and render prefix, so each call in a test needs its own.
// Failures are recorded with EXPECT because ASSERT can't be used in a function that returns a
// value; a failed render gives an empty list, which the callers' size checks or comparison catch.
std::vector<base::ByteVec> render(const cos::Document& doc, const testkit::ScratchDir& dir, const std::string& name) {
  const auto path = test::save(doc, dir, name + ".pdf");
  const auto check = testkit::run_tool({"qpdf", "--check", path.string()});
  EXPECT_TRUE(check.ok()) << name << ": " << check.out;
  auto pages = testkit::render_pages_at_30_dpi(path, dir.path(), name, 60);
  EXPECT_TRUE(pages.has_value()) << name;
  return pages.value_or(std::vector<base::ByteVec>{});
}

TEST(DecorationRender, AddingThenRemovingRestoresTheRender) {
  VL_SKIP_WITHOUT_CORPUS();
  if (!testkit::tool_available("pdftoppm") || !testkit::tool_available("qpdf")) GTEST_SKIP() << "no peer tools";
  const cos::Document original = test::load(testkit::read_file(testkit::corpus_dir() / "qpdf__boxes.pdf"));
  const std::vector<std::uint64_t> pages = test::all_pages(original);
  testkit::ScratchDir dir;
  const std::vector<base::ByteVec> before = render(original, dir, "original");
  ASSERT_EQ(before.size(), pages.size());

  HeaderFooterOptions header;
  header.texts = {"left", "", "<<Page 1 of n>>", "", "<<Bates Number#6#41#B-#>>", "<<mm/dd/yyyy>>"};
  header.underline = true;
  WatermarkOptions watermark;
  watermark.text = "DRAFT\nCOPY";
  BackgroundOptions background;
  background.color = {0.2, 0.4, 0.9};
  const struct {
    DecorationKind kind;
    // Gives the three add functions one signature, since the header and footer call takes a date
    // besides its options.
    std::function<Status(cos::Document&)> add;
  } cases[] = {
      {DecorationKind::HeaderFooter,
       [&](cos::Document& d) {
         // A fixed date keeps the output of the date placeholder independent of the day the test
         // runs.
         return add_header_footer(d, pages, header, false, {2024, 3, 5});
       }},
      {DecorationKind::Watermark, [&](cos::Document& d) { return add_watermark(d, pages, watermark, false); }},
      {DecorationKind::Background, [&](cos::Document& d) { return add_background(d, pages, background, false); }},
  };
  for (const auto& c : cases) {
    const std::string name(kind_name(c.kind));
    // Each kind starts from the undecorated original, so decorations never pile up and the same
    // first render serves for all three.
    cos::Document doc = original.clone();
    ASSERT_TRUE(c.add(doc).ok()) << name;
    const std::vector<base::ByteVec> decorated = render(doc, dir, name);
    ASSERT_EQ(decorated.size(), before.size());
    // Every page must look different first; otherwise an add that drew nothing would pass the
    // comparison after removal.
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_NE(decorated[i], before[i]) << name << " page " << i;
    const auto removed = remove_decorations(doc, pages, c.kind);
    ASSERT_TRUE(removed.ok()) << name;
    // The count has to match the number of pages, each of which was given one decoration.
    EXPECT_EQ(*removed, pages.size());
    EXPECT_TRUE(render(doc, dir, name + "-removed") == before) << name;
  }
}

}  // namespace
}  // namespace vl::edit

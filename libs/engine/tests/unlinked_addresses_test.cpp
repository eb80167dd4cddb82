// Web addresses in page text that no link covers yet, found through the
// text extraction and turned into links by one edit.
#include <gtest/gtest.h>

#include "engine/engine.hpp"
#include "engine_test_support.hpp"

namespace vl::engine {
namespace {

namespace names = cos::names;

// One page of Helvetica text, turned by rotate: three addresses on three
// lines, the third under a link.
FileBytes text_pdf(int rotate) {
  const std::string text =
      "BT /F1 12 Tf 72 700 Td (Visit www.example.org today.) Tj 0 -20 Td (Read https://a.example/x, then) Tj "
      "0 -20 Td (linked http://linked.example/) Tj ET";
  const cos::Dictionary link = cos::Dictionary::from_iter({{names::kType, cos::Object::name(names::kAnnot)},
                                                           {names::kSubtype, cos::Object::name(names::kLink)},
                                                           {names::kRect, cos::Object::Array{100, 655, 250, 672}}});
  return test::helvetica_page(rotate, text, link, [](cos::Document&, cos::ObjectId) {});
}

TEST(UnlinkedWebAddresses, FoundInPageSpaceAndLinkedOnce) {
  for (const int rotate : {0, 90}) {
    SCOPED_TRACE(rotate);
    Engine engine;
    const DocumentId id = engine.open("text.pdf", std::nullopt, text_pdf(rotate), std::nullopt).value();
    const std::vector<LinkCandidate> found = engine.find_unlinked_web_addresses(id);
    ASSERT_EQ(found.size(), 2u);                            // the third lies under a link
    EXPECT_EQ(found[0].address, "http://www.example.org");  // the scheme put in front, the full stop left out
    EXPECT_EQ(found[1].address, "https://a.example/x");
    for (const LinkCandidate& candidate : found) {
      EXPECT_EQ(candidate.page, 0u);
      ASSERT_EQ(candidate.rects.size(), 1u);
    }
    // In page space, whatever the page's turn: on the line's baseline, right
    // of the words before.
    const annot::Rect first = found[0].rects[0];
    EXPECT_GT(first.x0, 90);
    EXPECT_LT(first.x1, 300);
    EXPECT_LT(first.y0, 702);
    EXPECT_GT(first.y1, 704);
    EXPECT_LT(found[1].rects[0].y1, first.y0 + 1);  // the next line lies below

    ASSERT_EQ(test::text(engine.apply(id, CreateLinks{found, {}})), "ok");
    EXPECT_EQ(engine.document(id)->undo_label(), "Create links");
    EXPECT_EQ(annot::links::list_links(engine.document(id)->parsed()->document).size(), 3u);
    EXPECT_TRUE(engine.find_unlinked_web_addresses(id).empty());
  }
  EXPECT_TRUE(Engine().find_unlinked_web_addresses(7).empty());
}

TEST(UnlinkedWebAddresses, ALinkThatOnlyTouchesDoesNotCover) {
  Engine engine;
  const DocumentId id = engine.open("text.pdf", std::nullopt, text_pdf(0), std::nullopt).value();
  const annot::Rect word = engine.find_unlinked_web_addresses(id).at(0).rects.at(0);
  const annot::links::LinkTarget target{annot::links::LinkTarget::Uri{"https://other.example"}};
  // Right of the address, sharing its right edge.
  ASSERT_EQ(test::text(engine.apply(id, AddLink{target, {}, 0, {word.x1, word.y0, word.x1 + 40, word.y1}})), "ok");
  EXPECT_EQ(engine.find_unlinked_web_addresses(id).size(), 2u);
  // Over its last point.
  ASSERT_EQ(test::text(engine.apply(id, AddLink{target, {}, 0, {word.x1 - 1, word.y0, word.x1 + 40, word.y1}})), "ok");
  const std::vector<LinkCandidate> left = engine.find_unlinked_web_addresses(id);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].address, "https://a.example/x");
}

}  // namespace
}  // namespace vl::engine

// What a page offers for selection, and moving a mixed selection together.
#include "edit/objects.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "cos/names.hpp"
#include "edit/added.hpp"
#include "edit/images.hpp"
#include "edit/text/paragraphs.hpp"
#include "text_fixture.hpp"

namespace vl::edit::objects {
namespace {

// Every ordered comparison with NaN is false, so a limit check that only asks whether the move is
// too large would let it through.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The text fixture's page with a 2 × 2 image /Im (object 30) drawn at
// (200, 300, 300, 350) after a paragraph, and an added image item in
// (100, 100, 200, 150).
cos::Document mixed_page(const std::string& content =
                             "BT /F1 10 Tf 72 700 Td (Hello) Tj 0 -12 Td (world) Tj ET "
                             "q 100 0 0 50 200 300 cm /Im Do Q") {
  // Four bytes of data are 2 × 2 samples at 8 bits of grey each, which is what /Length states.
  const std::string image = testkit::obj(30,
                                         "<< /Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceGray "
                                         "/BitsPerComponent 8 /Length 4 >>\nstream\n\x20\x60\xa0\xe0\nendstream");
  cos::Document document = test::text_page(std::vector{content}, image, "/XObject << /Im 30 0 R >>");
  // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
  // value.
  EXPECT_TRUE(added::add_item(document, 0, added::ImageItem::with_image({100, 100, 200, 150}, {30, 0})).ok());
  return document;
}

// Turns success and failure into one string, so a single comparison covers both and a mismatch
// prints the error text.
std::string outcome(const base::Status<Error>& status) { return status.ok() ? "moved" : status.error().fmt(); }

base::ByteVec saved(const cos::Document& document) { return document.save(cos::SaveOptions::defaults())->bytes; }

// Elements 0 and 2 are the x edges and take dx; 1 and 3 are the y edges and take dy.
void expect_shifted(const Rect& after, const Rect& before, double dx, double dy) {
  EXPECT_NEAR(after[0], before[0] + dx, 1e-9);
  EXPECT_NEAR(after[1], before[1] + dy, 1e-9);
  EXPECT_NEAR(after[2], before[2] + dx, 1e-9);
  EXPECT_NEAR(after[3], before[3] + dy, 1e-9);
}

TEST(PageObjects, AddedItemsThenTextThenImages) {
  const cos::Document document = mixed_page();
  const auto objects = page_objects(document, 0);
  ASSERT_TRUE(objects.ok()) << objects.error().fmt();
  // The added item draws the same image object 30 but is not listed a second time as a page image,
  // so there are three objects. Each kind counts from 0 on its own, so a reference needs both its
  // kind and its index.
  ASSERT_EQ(objects->size(), 3u);
  EXPECT_EQ((*objects)[0].reference, (ObjectRef{ObjectKind::Added, 0}));
  EXPECT_EQ((*objects)[0].label, "image");
  EXPECT_EQ((*objects)[0].rect, (Rect{100, 100, 200, 150}));
  EXPECT_EQ((*objects)[1].reference, (ObjectRef{ObjectKind::Text, 0}));
  // The two lines are 12 apart at size 10 and form one paragraph, joined by a space.
  EXPECT_EQ((*objects)[1].text, "Hello world");
  EXPECT_EQ((*objects)[2].reference, (ObjectRef{ObjectKind::Image, 0}));
  EXPECT_EQ((*objects)[2].label, "image");
  // The cm maps the unit square to 200..300 across and 300..350 up.
  EXPECT_EQ((*objects)[2].rect, (Rect{200, 300, 300, 350}));
  EXPECT_EQ(page_objects(document, 1).error().fmt(), "page 1 does not exist");
}

// Text, image and added item in one move: every one lands by the move,
// glyphs and picture as they were.
TEST(MoveObjects, AMixedSelectionMovesTogether) {
  cos::Document document = mixed_page();
  const std::vector<PageObject> before = *page_objects(document, 0);
  // The selection is in a different order from the listing on purpose: the order of selecting must
  // not change the order or the references that page_objects gives afterwards.
  const std::vector<ObjectRef> all = {{ObjectKind::Image, 0}, {ObjectKind::Text, 0}, {ObjectKind::Added, 0}};
  ASSERT_EQ(outcome(move_objects(document, 0, all, 10, -20)), "moved");
  const std::vector<PageObject> after = *page_objects(document, 0);
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i) {
    SCOPED_TRACE(before[i].label);
    EXPECT_EQ(after[i].reference, before[i].reference);
    EXPECT_EQ(after[i].text, before[i].text);
    expect_shifted(after[i].rect, before[i].rect, 10, -20);
  }
  // The added item's record follows in the frame of its first placement.
  const std::vector<added::AddedEntry> items = added::list_added_items(document);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].item.rect(), (added::Rect{110, 80, 210, 130}));
  // A second move has to build on the first: left goes 100, 110, 115 and bottom goes 100, 80, 85.
  // Working from the original placement again would give 105 and 105.
  ASSERT_EQ(outcome(move_objects(document, 0, {{ObjectKind::Added, 0}}, 5, 5)), "moved");
  EXPECT_EQ(added::list_added_items(document)[0].item.rect(), (added::Rect{115, 85, 215, 135}));
  EXPECT_EQ((*page_objects(document, 0))[0].rect, (Rect{115, 85, 215, 135}));
}

TEST(MoveObjects, RefusalsLeaveTheDocumentAsItWas) {
  // All 1001 references are the same, yet the expected message is about the number, so the count
  // is checked before duplicates.
  const std::vector<ObjectRef> thousand_and_one(1001, ObjectRef{ObjectKind::Text, 0});
  struct Case {
    const char* what;
    std::string content;
    std::vector<ObjectRef> objects;
    double dx;
    double dy;
    std::string outcome;
  };
  // Has one paragraph and one image, so Text 0 and Image 0 exist and Image 1 is stale.
  const std::string plain = "BT /F1 10 Tf 72 700 Td (Hello) Tj ET q 100 0 0 50 200 300 cm /Im Do Q";
  // Negative zero counts as no move. 1.5e9 breaks the limit on the move itself, while 1e9 keeps it
  // and is refused for where the text would land: 72 + 1e9 is past the valid range. The stale
  // reference stands second, after one that could be moved.
  const std::vector<Case> cases = {
      {"nothing selected", plain, {}, 1, 1, "select between 1 and 1000 objects to move"},
      {"1001 references", plain, thousand_and_one, 1, 1, "select between 1 and 1000 objects to move"},
      {"no move", plain, {{ObjectKind::Text, 0}}, 0, -0.0, "the move must be finite and non-zero"},
      {"not a number", plain, {{ObjectKind::Text, 0}}, kNaN, 1, "the move must be finite and non-zero"},
      {"past 1e9", plain, {{ObjectKind::Text, 0}}, 1.5e9, 0, "the move must be finite and non-zero"},
      {"twice the same",
       plain,
       {{ObjectKind::Text, 0}, {ObjectKind::Text, 0}},
       1,
       1,
       "an object was selected more than once"},
      {"a stale reference",
       plain,
       {{ObjectKind::Text, 0}, {ObjectKind::Image, 1}},
       1,
       1,
       "a selected object no longer exists; select the objects again"},
      {"out of the valid range", plain, {{ObjectKind::Text, 0}}, 1e9, 0, "the object move is too large"},
      // The text moves first on the copy; the image's refusal undoes it.
      {"an image inside a text object",
       "BT /F1 10 Tf 72 700 Td (Hello) Tj q 100 0 0 50 200 300 cm /Im Do Q ET",
       {{ObjectKind::Text, 0}, {ObjectKind::Image, 0}},
       1,
       1,
       "an image inside a text object cannot be moved in a group"},
      {"clipping text",
       "BT /F1 10 Tf 7 Tr 72 700 Td (Hello) Tj ET",
       {{ObjectKind::Text, 0}},
       1,
       1,
       "text used as a clipping path cannot be moved in a group"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cos::Document document = mixed_page(c.content);
    const base::ByteVec before = saved(document);
    EXPECT_EQ(outcome(move_objects(document, 0, c.objects, c.dx, c.dy)), c.outcome);
    // Comparing the whole saved file also catches a part of the selection that moved before the
    // refusal.
    EXPECT_EQ(saved(document), before);
  }
}

// (1e9, 0) is a move the limits accept: an image far to the left lands
// inside the valid range.
TEST(MoveObjects, TheLargestMoveIsAccepted) {
  cos::Document document = mixed_page("q 100 0 0 50 -999999000 300 cm /Im Do Q");
  ASSERT_EQ(outcome(move_objects(document, 0, {{ObjectKind::Image, 0}}, 1e9, 0)), "moved");
  // -999999000 + 1e9 = 1000.
  EXPECT_NEAR((*images::page_images(document, 0))[0].rect[0], 1000, 1e-6);
}

TEST(AddedItemPlacements, AStreamThatDoesNotBeginWithQAndCm) {
  cos::Document document = mixed_page();
  const added::AddedEntry item = added::list_added_items(document).at(0);
  // The item's stream rewritten to start with its cm.
  const cos::Object reference(item.id);
  const cos::Resolved<cos::Stream> stream = cos::stream(document, cos::Resolved<cos::Object>(reference));
  // Starts with cm where the placement reader expects a q first.
  const std::string_view drawing = "1 0 0 1 0 0 cm /Im Do";
  cos::Stream changed(stream->dict, base::ByteVec(drawing.begin(), drawing.end()));
  // The new bytes are plain, so a filter left in the copied dictionary would have them decoded as
  // if they were compressed.
  changed.dict.remove(cos::names::kFilter);
  // Keeping the number and generation means that whatever refers to the item now reaches the
  // changed stream.
  document.set_object(item.id.number, item.id.generation, cos::Object(std::move(changed)));
  // One item that cannot be read fails the listing of the whole page; it is not just left out.
  EXPECT_EQ(page_objects(document, 0).error().fmt(), "an added item has an unsupported placement");
  EXPECT_TRUE(added_item_placements(test::numbered(1), 0)->empty());
}

}  // namespace
}  // namespace vl::edit::objects

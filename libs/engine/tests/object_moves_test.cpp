// Page objects through the engine: listed, moved together as one undo
// step, undone as one.
#include <gtest/gtest.h>

#include "base/read_only_bytes.hpp"
#include "engine/engine.hpp"
#include "engine_test_support.hpp"
#include "imaging/encode_image.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::engine {
namespace {

using edit::objects::ObjectKind;
using test::Opened;

FileBytes png() {
  // A 4 by 4 picture at four bytes a pixel, 64 bytes of 0xFF: opaque white.
  const base::ByteVec rgba(std::size_t{4} * 4 * 4, 0xFF);
  return std::make_shared<const base::ReadOnlyBytes>(
      imaging::encode_image(4, 4, rgba, imaging::ImageFormat::Png, 90).value());
}

std::vector<edit::objects::PageObject> objects(const Opened& o) { return o.session().page_objects(0).value(); }

TEST(ObjectMoves, ATextAndAPictureMovedAndUndoneInOneStep) {
  Opened o;
  test::open(o, std::make_shared<const base::ReadOnlyBytes>(testkit::text_pdf({"Quarterly report"})));
  ASSERT_EQ(o.apply(AddImage{edit::added::Rect{100, 100, 200, 150}, "dot.png", png(), 0}), "ok");
  const std::vector<edit::objects::PageObject> before = objects(o);
  // Guards the indexing of before[0] and before[1] below.
  ASSERT_EQ(before.size(), 2u);
  // The picture is listed first although it was added after the page's text, so the indexes below
  // depend on this order.
  EXPECT_EQ(before[0].reference.kind, ObjectKind::Added);
  EXPECT_EQ(before[1].reference.kind, ObjectKind::Text);
  EXPECT_EQ(before[1].text, "Quarterly report");

  // Both references travel in one edit, so a single undo has to bring both objects back.
  ASSERT_EQ(o.apply(MoveObjects{{before[0].reference, before[1].reference}, 0, 10, -20}), "ok");
  EXPECT_EQ(o.session().undo_label(), "Move objects");
  const std::vector<edit::objects::PageObject> moved = objects(o);
  for (std::size_t i = 0; i < moved.size(); ++i) {
    EXPECT_NEAR(moved[i].rect[0], before[i].rect[0] + 10, 1e-9);
    EXPECT_NEAR(moved[i].rect[1], before[i].rect[1] - 20, 1e-9);
  }
  EXPECT_EQ(test::text(o.engine.undo(o.id)), "Move objects");
  // Whole objects are compared, references included, which is why before[1].reference can be used
  // again for the next move.
  EXPECT_EQ(objects(o), before);

  ASSERT_EQ(o.apply(MoveObjects{{before[1].reference}, 0, 5, 0}), "ok");
  // The label is singular when one object moves.
  EXPECT_EQ(o.session().undo_label(), "Move object");
  EXPECT_EQ(test::text(o.engine.undo(o.id)), "Move object");

  // Refusals record nothing.
  EXPECT_EQ(o.apply(MoveObjects{{}, 0, 5, 0}), "select between 1 and 1000 objects to move");
  EXPECT_EQ(o.apply(MoveObjects{{before[1].reference}, 0, 0, 0}), "the move must be finite and non-zero");
  // Both moves were undone, so the picture's own step is the newest again; a recorded refusal
  // would stand above it.
  EXPECT_EQ(o.session().undo_label(), "Add image");
}

}  // namespace
}  // namespace vl::engine

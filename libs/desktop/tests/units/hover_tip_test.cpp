// The tip shown while the pointer rests on a comment: beside the pointer,
// and a long text wraps at the tip's width instead of running across the
// window.
#include <gtest/gtest.h>
#include "desktop/canvas/canvas_state.hpp"

#include "app_window_fixture.hpp"
#include "support/open_save.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::desktop {
namespace {

class HoverTip : public test::AppWindowFixture {
 protected:
  // The label the last frame drew with that text.
  const a11y::Node* label(const std::string& text) const {
    for (const auto& [id, node] : app_.tree().nodes) {
      if (node.role == "Label" && node.label == text) return &node;
    }
    return nullptr;
  }
};

TEST_F(HoverTip, ALongCommentWrapsAtTheTipsWidth) {
  const std::string words =
      "A remark long enough to pass the width of any tip that keeps to one line, so that it has to wrap, "
      "and then some more words to be sure of it.";
  const std::string objects =
      testkit::document("", 1, "/Annots [10 0 R 11 0 R]") +
      testkit::obj(10, "<< /Type /Annot /Subtype /Text /Rect [100 600 140 640] /T (Ann) /Contents (" + words + ") >>") +
      testkit::obj(11, "<< /Type /Annot /Subtype /Text /Rect [300 600 340 640] /T (Bo) /Contents (Short) >>");
  ASSERT_TRUE(test::open_pdf_bytes(app_, "tip.pdf", std::nullopt, testkit::pdf(objects), std::nullopt).ok());
  settle();
  struct Case {
    std::array<float, 2> at;
    std::string text;
    bool wraps;
  };
  const Case cases[] = {{on_page(120, 620), "Ann\n" + words, true}, {on_page(320, 620), "Bo\nShort", false}};
  for (const Case& c : cases) {
    send({shell::PointerMoved{c.at[0], c.at[1]}});
    ASSERT_TRUE(canvas_state(*app_.active_view()).hover_tip) << c.text;
    const a11y::Node* tip = label(c.text);
    ASSERT_TRUE(tip && tip->rect) << c.text;
    const auto& r = *tip->rect;
    EXPECT_GE(r[0], c.at[0] + 14) << "right of the pointer";
    EXPECT_LE(r[2] - r[0], 320.5f) << c.text;
    // Two lines of the two-line text, more when it wraps.
    EXPECT_EQ(r[3] - r[1] > 3 * 13.0f, c.wraps) << c.text << ": " << r[3] - r[1];
  }
}

}  // namespace
}  // namespace vl::desktop

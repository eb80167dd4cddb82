// Labels alike drawn on several rows of one dialog each report their own
// rectangle, on their own row, so automation finds each where it shows.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "desktop/units/units.hpp"
#include "support/unit_harness.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::desktop {
namespace {

using test::UnitHarness;

// One dialog to open and the text to look for in it.
struct RepeatedLabel {
  const char* command;
  const char* label;
  // The widget drawn just before each of the labels, on its row.
  const char* before;
  // Without this lower bound a reworded label would match nothing and the test would pass
  // unchecked.
  std::size_t at_least;
};

TEST(LabelRects, EachOfTextsAlikeLiesOnItsOwnRowAfterItsWidget) {
  const RepeatedLabel cases[] = {
      {"protect.remove_hidden", "None found", "CheckBox", 4},
      {"optimize.advanced", "for images above", "NumberInput", 2},
  };
  for (const RepeatedLabel& c : cases) {
    SCOPED_TRACE(c.command);
    // A new harness for each case, so no dialog of the case before is left in the tree.
    UnitHarness h;
    register_units(h.registry());
    ASSERT_TRUE(h.open("two.pdf", testkit::pdf(testkit::document("", 2))));
    h.frame();
    ASSERT_TRUE(h.run(c.command).ok());
    for (int i = 0; i < 3; ++i) h.frame();
    const a11y::Tree& tree = h.tree();
    // The root's children are taken in drawing order: the entry before a label must be the widget
    // of its row. The loop therefore starts at 1.
    const std::vector<a11y::NodeId>& order = tree.nodes.at(*tree.root).children;
    std::set<a11y::NodeId> ids;
    std::set<std::array<float, 4>> rects;
    std::size_t found = 0;
    for (std::size_t i = 1; i < order.size(); ++i) {
      const a11y::Node& node = tree.nodes.at(order[i]);
      if (node.role != "Label" || node.label != c.label) continue;
      ++found;
      EXPECT_TRUE(ids.insert(node.id).second) << "label " << found << " shares another's node";
      ASSERT_TRUE(node.rect);
      EXPECT_TRUE(rects.insert(*node.rect).second) << "label " << found << " shares another's rectangle";
      const a11y::Node& widget = tree.nodes.at(order[i - 1]);
      ASSERT_EQ(widget.role, c.before) << "label " << found;
      ASSERT_TRUE(widget.rect);
      // Rectangles are left, top, right, bottom, with y growing downwards. For a widget from y 100
      // to 120, a label from 104 to 118 has its middle at 111 and passes; one on a row 30 lower
      // has 141 and fails.
      const float middle = ((*node.rect)[1] + (*node.rect)[3]) / 2;
      EXPECT_GT(middle, (*widget.rect)[1]) << "label " << found << " above its row";
      EXPECT_LT(middle, (*widget.rect)[3]) << "label " << found << " below its row";
      EXPECT_GE((*node.rect)[0], (*widget.rect)[2]) << "label " << found << " left of its widget";
    }
    EXPECT_GE(found, c.at_least);
  }
}

}  // namespace
}  // namespace vl::desktop

// The instance rules: copies of the last instance with the structure of
// one instance and no values, renumbering on removal, the last instance
// kept, and the bounds of a storm of additions.
#include "js/xfa/instances.hpp"

#include <gtest/gtest.h>

#include "js/xfa/som.hpp"
#include "xfa_trees.hpp"

namespace vl::js::xfa {
namespace {

using testing::field;
using testing::node;
using testing::order_form;

// Gathers the expressions of the given rows in the given order, so a test can compare numbering
// and order at once.
std::vector<std::string> soms(const XfaContext& context, const std::vector<std::size_t>& rows) {
  std::vector<std::string> out;
  for (std::size_t row : rows) out.push_back(context.nodes[row].som);
  return out;
}

// The order form has three rows numbered 0 to 2, so the copy takes 3. Its amount field is copied
// with the structure, but its value starts empty.
TEST(XfaInstances, AddCopiesTheLastInstanceAfterIt) {
  XfaContext context = XfaContext::create(order_form(), "", {});
  auto added = add_instance(context, 2, "row");
  ASSERT_TRUE(added);
  // The returned number is the copy's place in the node table, not its instance number.
  const XfaNode& copy = context.nodes[*added];
  EXPECT_EQ(copy.instance_index, 3u);
  EXPECT_EQ(copy.som, "form1[0].page1[0].row[3]");
  ASSERT_EQ(copy.children.size(), 1u);
  EXPECT_EQ(context.nodes[copy.children[0]].som, "form1[0].page1[0].row[3].amount[0]");
  EXPECT_EQ(context.nodes[copy.children[0]].value, "");
  // Inserted after the model, before the draw that follows the rows.
  const std::vector<std::size_t>& siblings = context.nodes[2].children;
  EXPECT_EQ(siblings[siblings.size() - 2], *added);
  EXPECT_EQ(instances(context, 2, "row").size(), 4u);
  // One entry stands for the whole copied subtree; the amount field below it gets none.
  EXPECT_EQ(context.changes, (std::vector<XfaChange>{{ChangeKind::AddInstance, copy.som, {}, {}}}));
}

// The outer row holds four instances of "sub" besides its amount. A copy takes over the first of
// the four, so adding a row does not multiply the repeated parts inside it.
TEST(XfaInstances, CopiesReduceRepeatedPartsToTheirFirstInstance) {
  ScriptNode outer = testing::row("form1[0]", 0);
  for (std::uint64_t i = 0; i < 4; ++i) {
    ScriptNode sub = testing::row("form1[0].row[0]", i);
    sub.name = "sub";
    outer.children.push_back(std::move(sub));
  }
  XfaContext context = XfaContext::create(node(XfaNodeKind::Subform, "form1", "form1[0]", {std::move(outer)}), "", {});
  auto added = add_instance(context, 1, "row");
  ASSERT_TRUE(added);
  EXPECT_EQ(instances(context, *added, "sub").size(), 1u);
  EXPECT_EQ(instances(context, *added, "amount").size(), 1u);
}

// Rows 4, 6 and 8 are the three instances. The last one, row 8, is the model for the copy, so
// clearing its flag is enough to refuse. The limit of 1,000 counts additions over the whole run,
// not per name.
TEST(XfaInstances, AddIsRefused) {
  const struct {
    const char* what;
    std::function<void(XfaContext&)> prepare;
  } table[] = {
      {"not repeatable", [](XfaContext& c) { c.nodes[8].repeatable = false; }},
      {"at its maximum",
       [](XfaContext& c) {
         c.nodes[4].max_occurs = 3;
         c.nodes[8].max_occurs = 3;
       }},
      {"1000 added", [](XfaContext& c) { c.instances_added = 1'000; }},
  };
  for (const auto& row : table) {
    XfaContext context = XfaContext::create(order_form(), "", {});
    row.prepare(context);
    EXPECT_FALSE(add_instance(context, 2, "row")) << row.what;
    // A refusal must leave the log empty, or the change would be carried out elsewhere without
    // having happened here.
    EXPECT_TRUE(context.changes.empty()) << row.what;
  }
  XfaContext context = XfaContext::create(order_form(), "", {});
  EXPECT_FALSE(add_instance(context, 2, "nothing"));
}

// After the first removal rows 6 and 8 become instances 0 and 1, and the paths below them follow:
// row 9 is the amount field under row 8. The log names the removed instance alone, not the
// renumbering.
TEST(XfaInstances, RemoveRenumbersAndKeepsTheLast) {
  XfaContext context = XfaContext::create(order_form(), "", {});
  remove_instance(context, 2, "row", 0);
  EXPECT_EQ(soms(context, instances(context, 2, "row")),
            (std::vector<std::string>{"form1[0].page1[0].row[0]", "form1[0].page1[0].row[1]"}));
  EXPECT_EQ(context.nodes[9].som, "form1[0].page1[0].row[1].amount[0]");
  EXPECT_TRUE(context.nodes[4].removed);
  EXPECT_EQ(context.changes,
            (std::vector<XfaChange>{{ChangeKind::RemoveInstance, "form1[0].page1[0].row[0]", {}, {}}}));
  // With two instances left, index 5 matches none and is ignored. Index 1 then leaves one.
  remove_instance(context, 2, "row", 5);
  remove_instance(context, 2, "row", 1);
  remove_instance(context, 2, "row", 0);  // the last one stays
  EXPECT_EQ(instances(context, 2, "row").size(), 1u);

  const struct {
    std::uint64_t rows, min;
    std::size_t left;
  } table[] = {{2, 2, 2}, {1, 0, 1}, {1, 1, 1}, {3, 1, 2}};
  // A minimum of 0 still keeps one instance, since a copy needs a model to be made from.
  for (const auto& row : table) {
    XfaContext c = XfaContext::create(order_form(row.rows, row.min), "", {});
    remove_instance(c, 2, "row", 0);
    EXPECT_EQ(instances(c, 2, "row").size(), row.left) << row.rows << " rows, min " << row.min;
  }
}

// A target of 0 ends at 1, and 5,000 ends at the cap of 1,000 instances.
TEST(XfaInstances, SetInstancesMovesTowardTheCount) {
  const struct {
    std::uint64_t rows, target;
    std::size_t count;
  } table[] = {{3, 5, 5}, {5, 2, 2}, {3, 0, 1}, {3, 5'000, 1'000}, {3, 3, 3}};
  for (const auto& row : table) {
    XfaContext context = XfaContext::create(order_form(row.rows), "", {});
    set_instances(context, 2, "row", row.target);
    EXPECT_EQ(instances(context, 2, "row").size(), row.count) << row.rows << " to " << row.target;
  }
  XfaContext context = XfaContext::create(order_form(), "", {});
  int tests = 0;
  // Answers true while there is time, so four additions pass and the fifth round stops: 3 + 4 = 7.
  context.deadline_test = [&tests] { return ++tests <= 4; };
  set_instances(context, 2, "row", 500);
  EXPECT_EQ(instances(context, 2, "row").size(), 7u);  // four rounds in time
  EXPECT_TRUE(context.out_of_time);
  context = XfaContext::create(order_form(), "", {});
  // Leaves ten of the run's 1,000 additions, so 3 + 10 = 13.
  context.instances_added = 990;
  set_instances(context, 2, "row", 5'000);
  EXPECT_EQ(instances(context, 2, "row").size(), 13u);  // the run's additions end first
}

TEST(XfaInstances, CloneStopsAtTheTableCap) {
  XfaContext context = XfaContext::create(order_form(), "", {});
  // Level 65 is one past the deepest level the table allows, and row 999 does not exist.
  EXPECT_FALSE(clone_subtree(context, 4, 2, 65));
  EXPECT_FALSE(clone_subtree(context, 999, 2, 0));
  // Fills the table to its cap, so the same copy is refused at level 0 too.
  context.nodes.resize(200'000);
  EXPECT_FALSE(clone_subtree(context, 4, 2, 0));
}

}  // namespace
}  // namespace vl::js::xfa

// SOM resolution over the node table: shortcuts, indexes, the ancestor
// search of a first step, descendant steps, removed instances, the step
// bounds, and the run's deadline on entry and inside long searches.
#include "js/xfa/som.hpp"

#include <gtest/gtest.h>

#include "js/xfa/instances.hpp"
#include "xfa_trees.hpp"

namespace vl::js::xfa {
namespace {

using testing::field;
using testing::node;
using testing::order_form;

using Rows = std::vector<std::size_t>;

// Rows of the order form: 0 root, 1 form1, 2 page1, 3 total, 4/6/8 row[0..2]
// with their amounts at 5/7/9, 10 note.
TEST(XfaSom, Expressions) {
  const struct {
    std::size_t start;
    const char* expression;
    Rows found;
  } table[] = {
      {3, "", {3}},
      {3, "  ", {3}},
      {3, "$", {3}},
      {3, "this", {3}},
      {3, "$this", {}},  // "$" then "t": no shortcut, no node named "$this"
      {3, "$form", {0}},
      {3, "xfa.form", {0}},
      {3, "$record", {0}},
      {3, "xfa.datasets.data", {0}},
      {3, "xfa.record", {0}},
      {3, "$form[0]", {}},  // the bracket makes a step with an empty name
      {3, "$form.form1", {1}},
      {3, "xfa.form.form1.page1.total", {3}},
      {0, "form1.page1.row[*]", {4, 6, 8}},
      {2, "row[*]", {4, 6, 8}},
      {2, "row", {4}},
      {2, "row[2]", {8}},
      {2, "row[ 1 ]", {6}},
      {2, "row[+1]", {6}},
      {2, "row[5]", {}},
      {2, "row[-1]", {}},
      {2, "row[x]", {}},
      {2, "row[*].amount", {5, 7, 9}},
      {5, "total", {3}},  // a sibling of an ancestor, found by the scope search
      {5, "$.total", {3}},
      {5, "amount.total", {}},
      {3, "parent", {2}},
      {3, "parent.parent", {1}},
      {0, "parent", {}},
      {0, "..amount", {5}},  // without an index, the first match
      {0, "..amount[*]", {5, 7, 9}},
      {0, "..row[*]", {4, 6, 8}},  // the outermost matches only
      {1, "page1..amount[*]", {5, 7, 9}},
      {2, "row[*].parent", {2}},  // repeats removed
  };
  XfaContext context = XfaContext::create(order_form(), "", {});
  for (const auto& row : table) {
    EXPECT_EQ(resolve_som(context, row.start, row.expression), row.found) << row.expression << " from " << row.start;
  }
}

TEST(XfaSom, RemovedInstancesAreNeverFound) {
  XfaContext context = XfaContext::create(order_form(), "", {});
  remove_instance(context, 2, "row", 0);
  EXPECT_EQ(resolve_som(context, 2, "row[*]"), (Rows{6, 8}));
  EXPECT_EQ(resolve_som(context, 2, "row[1]"), (Rows{8}));
  EXPECT_EQ(resolve_som(context, 0, "..amount[*]"), (Rows{7, 9}));
  EXPECT_EQ(instances(context, 2, "row"), (Rows{6, 8}));
  EXPECT_EQ(find_child(context, 2, "row"), 6u);
  EXPECT_FALSE(find_child(context, 999, "row"));
}

TEST(XfaSom, StepsAndDescentAreBounded) {
  // 70 nested subforms named s: an expression of 70 steps stops after 64.
  ScriptNode chain = field("s", "s");
  for (int level = 0; level < 69; ++level) chain = node(XfaNodeKind::Subform, "s", "s", {std::move(chain)});
  XfaContext context = XfaContext::create(std::move(chain), "", {});
  std::string expression = "s";
  for (int i = 1; i < 70; ++i) expression += ".s";
  EXPECT_EQ(resolve_som(context, 0, expression), (Rows{64}));
  // The table holds 64 levels below the root; find_descendants reaches all.
  EXPECT_EQ(find_descendants(context, 0, "s", 0), (Rows{1}));
}

// A table of 200,000 rows: a search that would visit them all ends soon
// after the run's deadline test says no, and then finds nothing.
TEST(XfaSom, LongSearchesEndOnceTheRunIsOutOfTime) {
  std::vector<ScriptNode> rows;
  for (int i = 0; i < 199'990; ++i) rows.push_back(field("x", "x"));
  rows.push_back(field("total", "t"));
  XfaContext context = XfaContext::create(node(XfaNodeKind::Subform, "form1", "form1[0]", std::move(rows)), "", {});
  EXPECT_EQ(context.nodes.size(), 199'993u);
  EXPECT_EQ(resolve_som(context, 0, "..total"), (Rows{199'992}));

  int tests = 0;
  context.deadline_test = [&tests] { return ++tests < 3; };
  EXPECT_EQ(resolve_som(context, 0, "..total"), Rows{});
  EXPECT_TRUE(context.out_of_time);
  EXPECT_EQ(tests, 3);  // on entry, then every 4096 rows until it said no
  // Once out of time, every later search ends on entry.
  EXPECT_EQ(resolve_som(context, 0, "form1"), Rows{});
  EXPECT_EQ(tests, 3);
}

}  // namespace
}  // namespace vl::js::xfa

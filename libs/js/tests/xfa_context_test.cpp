// The node table of an XFA run: its build under the caps, SOM expressions
// recomputed as the engine writes them, the change log's merging and caps
// and the notes that count what it left out.
#include "js/xfa/context.hpp"

#include <gtest/gtest.h>

#include "js/xfa/instances.hpp"
#include "js/xfa/som.hpp"
#include "xfa_trees.hpp"

namespace vl::js::xfa {
namespace {

using testing::field;
using testing::node;
using testing::order_form;

// Creation puts a root row named "form" in front of the given tree, so the tree's own top is row 1
// and the field total is row 3. An expression that matches no row makes row 1 the script node,
// which keeps a run from starting without one.
TEST(XfaContext, TableUnderAFormRootAndTheScriptNode) {
  const struct {
    const char* som;
    std::size_t script_node;
  } table[] = {
      {"form1[0].page1[0].total[0]", 3},
      {"form1[0]", 1},
      {"no[0].such[0]", 1},  // no match: row 1
      {"", 1},               // the root's empty expression never matches the root
  };
  for (const auto& row : table) {
    XfaContext context = XfaContext::create(order_form(), row.som, {});
    EXPECT_EQ(context.script_node, row.script_node) << row.som;
    EXPECT_EQ(context.nodes[0].name, "form");
    EXPECT_EQ(context.nodes[0].kind, XfaNodeKind::Form);
    EXPECT_FALSE(context.nodes[0].parent);
    // Parents are optional row numbers, and only the root has none. The number 0 is a real parent,
    // so presence has to be tested, not the value.
    EXPECT_EQ(context.nodes[1].parent, 0u);
    EXPECT_EQ(context.nodes[3].presence, "visible");
    EXPECT_EQ(context.nodes[3].access, "open");
  }
}

TEST(XfaContext, DeepTreesAreCutAtSixtyFourLevels) {
  ScriptNode chain = field("leaf", "x");
  // Seventy subforms around the leaf make 71 levels, so the cut removes the six innermost subforms
  // and the leaf.
  for (int level = 0; level < 70; ++level) chain = node(XfaNodeKind::Subform, "s", "s", {std::move(chain)});
  XfaContext context = XfaContext::create(std::move(chain), "", {});
  // The root at depth 0 and the engine's tree from depth 1 to 64.
  EXPECT_EQ(context.nodes.size(), 65u);
  // The last row is the deepest one kept. Its child list has to be empty, because a number left
  // there would point at a row that was not built.
  EXPECT_TRUE(context.nodes.back().children.empty());
}

TEST(XfaContext, SomExpressionsRecomputed) {
  // The unnamed subform carries its parent's expression, since it adds no step of its own; the
  // field below it is therefore form1[0].f[0].
  ScriptNode tree = node(XfaNodeKind::Subform, "form1", "form1[0]",
                         {node(XfaNodeKind::Subform, "#subform", "form1[0]", {field("f", "form1[0].f[0]")})});
  // An unnamed page area begins the paths of what lies on it, as the form
  // model writes them.
  ScriptNode page_area = node(XfaNodeKind::Area, "#pageArea", "#pageArea[1]", {field("F", "#pageArea[1].F[0]")});
  tree.children.push_back(std::move(page_area));
  // Rows: 0 root, 1 form1, 2 #subform, 3 f, 4 #pageArea, 5 F.
  XfaContext context = XfaContext::create(tree, "", {});
  // Stale text in these rows proves that the expected expressions are computed again. Row 4 keeps
  // its own, because its number cannot be found by counting: it is the only page area here, yet it
  // is [1].
  for (std::size_t i = 1; i < context.nodes.size(); ++i) {
    if (i != 4) context.nodes[i].som = "stale";
  }
  assign_som_expressions(context, 1, 0);
  const char* expected[] = {"", "form1[0]", "form1[0]", "form1[0].f[0]", "#pageArea[1]", "#pageArea[1].F[0]"};
  // Sizes are asserted first because the loop uses one index for both lists.
  ASSERT_EQ(context.nodes.size(), std::size(expected));
  for (std::size_t i = 0; i < context.nodes.size(); ++i) EXPECT_EQ(context.nodes[i].som, expected[i]) << i;
}

TEST(XfaContext, RenumberedInstancesKeepTheirPageAreaStep) {
  // A root subform repeated with the data, each instance holding a page
  // area: removing the first renumbers the second and recomputes its rows.
  auto instance = [](std::uint64_t index) {
    ScriptNode r = node(XfaNodeKind::Subform, "form1", "form1[" + std::to_string(index) + "]",
                        {node(XfaNodeKind::Area, "#pageArea", "#pageArea[0]", {field("F", "#pageArea[0].F[0]")})});
    r.repeatable = true;
    r.instance_index = index;
    return r;
  };
  ScriptNode tree = node(XfaNodeKind::Subform, "#subform", "", {instance(0), instance(1)});
  XfaContext context = XfaContext::create(tree, "", {});
  // The former form1[1] now becomes form1[0]. The page area below it starts a path of its own, so
  // its expression must come through the renumbering unchanged.
  remove_instance(context, 1, "form1", 0);
  // Removed rows are not returned, so one entry is left, and it is a row number in the node table.
  const std::vector<std::size_t> left = instances(context, 1, "form1");
  ASSERT_EQ(left.size(), 1u);
  const XfaNode& area = context.nodes[context.nodes[left[0]].children.at(0)];
  EXPECT_EQ(context.nodes[left[0]].som, "form1[0]");
  EXPECT_EQ(area.som, "#pageArea[0]");
  EXPECT_EQ(context.nodes[area.children.at(0)].som, "#pageArea[0].F[0]");
}

// Two values set in a row on the same field become one entry with the later text. After an
// instance is added, the same field gets a new entry, so the log still tells what was set before
// the change of structure and what after it: "2", "hidden", the addition, "3".
TEST(XfaContext, ChangesMergeButNeverAcrossStructuralChanges) {
  XfaContext context = XfaContext::create(order_form(), "", {});
  EXPECT_TRUE(context.set_value(3, "1"));
  EXPECT_TRUE(context.set_value(3, "2"));
  ASSERT_EQ(context.changes.size(), 1u);
  EXPECT_EQ(context.changes[0], (XfaChange{ChangeKind::SetValue, "form1[0].page1[0].total[0]", "2", {}}));
  context.record_change({ChangeKind::SetPresence, "form1[0].page1[0].total[0]", "hidden", {}});
  EXPECT_EQ(context.changes.size(), 2u);  // another kind, another entry
  ASSERT_TRUE(add_instance(context, 2, "row"));
  EXPECT_TRUE(context.set_value(3, "3"));
  ASSERT_EQ(context.changes.size(), 4u);
  EXPECT_EQ(context.changes[1].text, "hidden");
  EXPECT_EQ(context.changes[2].kind, ChangeKind::AddInstance);
  EXPECT_EQ(context.changes[3].text, "3");
  EXPECT_EQ(context.changes[0].text, "2");
  EXPECT_TRUE(context.notes().empty());
}

// In the order form row 3 is a field, row 2 a subform and row 10 the draw after the rows. The root
// and a number past the table's end are refused with false as well, so callers need not check the
// range first.
TEST(XfaContext, SetValueOnlyOnLiveFieldsAndGroups) {
  XfaContext context = XfaContext::create(order_form(), "", {});
  const struct {
    std::size_t row;
    bool set;
  } table[] = {{3, true}, {2, false}, {10, false}, {0, false}, {999, false}};
  for (const auto& row : table) EXPECT_EQ(context.set_value(row.row, "x"), row.set) << row.row;
  // A removed row keeps its place in the table, so its number is still valid and the flag alone
  // must stop the write.
  context.nodes[5].removed = true;
  EXPECT_FALSE(context.set_value(5, "x"));
  // Refused writes leave nothing in the log; the one entry is from row 3.
  EXPECT_EQ(context.changes.size(), 1u);
}

TEST(XfaContext, CapsAndTheirNotes) {
  XfaContext context = XfaContext::create(order_form(), "", {});
  // One past the cap of 100. The message left out here is counted apart and does not appear in the
  // count of changes left out.
  for (int i = 0; i < 101; ++i) context.record_change({ChangeKind::Message, {}, "m", {}});
  EXPECT_EQ(context.messages_dropped, 1u);
  const std::string long_value(65'537, 'v');
  EXPECT_TRUE(context.set_value(3, long_value));
  EXPECT_EQ(context.nodes[3].value.size(), 65'536u);
  EXPECT_EQ(context.changes.back().text.size(), 65'536u);
  EXPECT_EQ(context.values_cut, 1u);
  // This write merges into the entry of the one before, so the log holds 101 entries at this
  // point: 100 messages and one value.
  EXPECT_TRUE(context.set_value(3, std::string(65'536, 'w')));
  EXPECT_EQ(context.values_cut, 1u);  // exactly the cap is kept whole
  // With 101 entries in the log, 9,899 of these fit under the cap of 10,000 and 101 are left out,
  // which is the number in the first note.
  for (int i = 0; i < 10'000; ++i) context.record_change({ChangeKind::Beep, {}, {}, {}});
  for (int i = 0; i < 1'001; ++i) context.push_console_line("line");
  EXPECT_EQ(context.changes.size(), 10'000u);
  EXPECT_EQ(context.console_lines.size(), 1'000u);
  const std::vector<std::string> expected{
      "the script made more than 10000 changes; 101 more were left out",
      "the script showed more than 100 messages; 1 more were left out",
      "the script printed more than 1000 console lines; 1 more were left out",
      "the script set 1 value(s) longer than 65536 characters; they were cut",
  };
  EXPECT_EQ(context.notes(), expected);
}

// The ellipsis comes on top of the 4,096 characters kept, so a cut message is 4,097 characters
// long. A text of exactly 4,096 gets none.
TEST(XfaContext, MessagesAreCutAtFourThousandNinetySixCharacters) {
  const struct {
    std::string text;
    std::string recorded;
  } table[] = {
      {std::string(4'096, 'a'), std::string(4'096, 'a')},
      {std::string(5'000, 'a'), std::string(4'096, 'a') + "\xE2\x80\xA6"},
      // Characters, not bytes: 4097 two-byte characters lose the last one.
      {[] {
         std::string t;
         for (int i = 0; i < 4'097; ++i) t += "\xC3\xA9";
         return t;
       }(),
       [] {
         std::string t;
         for (int i = 0; i < 4'096; ++i) t += "\xC3\xA9";
         return t + "\xE2\x80\xA6";
       }()},
  };
  for (const auto& row : table) {
    EXPECT_EQ(cut_message(row.text), row.recorded);
    XfaContext context = XfaContext::create(order_form(), "", {});
    // The log applies the same cut itself, so code that records a message need not shorten it
    // first.
    context.record_change({ChangeKind::Message, {}, row.text, {}});
    EXPECT_EQ(context.changes.at(0).text, row.recorded);
  }
}

// On a numeric node, plain decimal text, also with blanks around it or an exponent, reads as a
// number. Forms such as "007", "+5" or "1,000" stay text, so a script gets back what was entered.
// Empty numeric text gives no value at all, and a node that is not numeric keeps even "12.5" as
// text.
TEST(XfaContext, ScriptValues) {
  const struct {
    const char* text;
    bool numeric;
    ScriptValue value;
  } table[] = {
      {"", true, std::monostate{}}, {"42", true, 42.0},      {" 12.5 ", true, 12.5},
      {"-1.5", true, -1.5},         {"0", true, 0.0},        {"0.25", true, 0.25},
      {"1e3", true, 1000.0},        {"007", true, "007"},    {"+5", true, "+5"},
      {"0x10", true, "0x10"},       {"inf", true, "inf"},    {"NaN", true, "NaN"},
      {"1,000", true, "1,000"},     {"12.5", false, "12.5"},
  };
  for (const auto& row : table) {
    XfaNode n;
    n.value = row.text;
    n.numeric = row.numeric;
    EXPECT_EQ(n.script_value(), row.value) << row.text;
  }
}

}  // namespace
}  // namespace vl::js::xfa

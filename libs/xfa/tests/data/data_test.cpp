/*
 * Checks reading, walking and changing the XFA data tree, and turning field names into data paths.
 * Small XML strings are wrapped in an XDP packet, parsed to DataNode trees and addressed by Path,
 * where a step is a name and a zero-based index among siblings of that name. The change tests
 * carry one running node count from call to call, and it must still agree with a fresh count of
 * the tree at the end.
 */
#include <gtest/gtest.h>

#include <string>

#include "xfa/data.hpp"
#include "xfa/limits.hpp"
#include "xfa/parse.hpp"

namespace vl::xfa::data {
namespace {

// The data goes in raw, so it must be well-formed content; several top elements are fine, since
// xfa:data encloses them.
std::string packets(const std::string& data) {
  return "<xdp:xdp xmlns:xdp=\"http://ns.adobe.com/xdp/\"><template/>"
         "<xfa:datasets xmlns:xfa=\"http://www.xfa.org/schema/xfa-data/1.0/\"><xfa:data>" +
         data + "</xfa:data></xfa:datasets></xdp:xdp>";
}

// When parsing fails, the expectation is recorded and an empty node comes back, so the caller's
// later checks still run instead of reading an empty optional.
DataNode data_of(const std::string& data) {
  auto tree = parse_data(packets(data));
  EXPECT_TRUE(tree.has_value());
  return tree.value_or(DataNode{});
}

// The content lands inside a root subform named form1, which is why the SOM names in the tests
// start with form1.
model::Subform form_of(const std::string& subform_content) {
  auto parsed =
      parse::parse_template("<template xmlns=\"http://www.xfa.org/schema/xfa-template/3.3/\"><subform name=\"form1\">" +
                            subform_content + "</subform></template>");
  EXPECT_TRUE(parsed.ok());
  return parsed.ok() ? parsed->form.root : model::Subform{};
}

Path steps(std::initializer_list<std::pair<const char*, std::uint64_t>> list) {
  Path out;
  for (const auto& [name, index] : list) out.push_back({name, index});
  return out;
}

TEST(DataTree, ReadsTheDataElement) {
  // The comment cuts the text of x in two, yet it reads as one "xy", and the spaces in s are kept.
  // g holds an element, so its own text is left out of its value.
  const DataNode root = data_of("<form1><name>Ann</name><x>x<!--c-->y</x><s> x </s><g>x<b/>y</g></form1>");
  EXPECT_EQ(root.name, "data");
  EXPECT_EQ(value_at_path(root, steps({{"form1", 0}, {"name", 0}})), "Ann");
  EXPECT_EQ(value_at_path(root, steps({{"form1", 0}, {"x", 0}})), "xy");
  EXPECT_EQ(value_at_path(root, steps({{"form1", 0}, {"s", 0}})), " x ");
  const DataNode* group = node_at_path(root, steps({{"form1", 0}, {"g", 0}}));
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->value, "");
  ASSERT_EQ(group->children.size(), 1u);
  EXPECT_EQ(group->children[0].name, "b");
  // Both give no tree: the first holds no data element, the second is refused for its document
  // type declaration.
  EXPECT_FALSE(parse_data("<a><datasets/></a>").has_value());
  EXPECT_FALSE(parse_data("<!DOCTYPE a><a/>").has_value());
}

TEST(DataTree, Reads64LevelsBelowData) {
  std::string deep;
  for (int i = 0; i < 66; ++i) deep += "<n>";
  deep += "t";
  for (int i = 0; i < 66; ++i) deep += "</n>";
  const DataNode root = data_of(deep);
  // Of the 66 nested elements the 64th is the last one kept. The "t" sits in the 66th and is lost
  // with it, so neither children nor text remain here.
  Path path(64, PathStep{"n", 0});
  const DataNode* last = node_at_path(root, path);
  ASSERT_NE(last, nullptr);
  EXPECT_TRUE(last->children.empty());
  EXPECT_EQ(last->value, "");  // its own text only: it has none
}

TEST(DataTree, WalksByNameAndIndex) {
  const DataNode root = data_of(
      "<a>1</a><b/><a>2</a><g><value>1</value><value> </value><value>3</value></g>"
      "<h><value>1</value><other/></h>");
  EXPECT_EQ(value_at_path(root, steps({{"a", 1}})), "2");  // b between does not count
  EXPECT_EQ(value_at_path(root, steps({{"a", 2}})), std::nullopt);
  // An empty path means the root itself, so this counts the root's own children; a missing parent,
  // as in the next check, counts as zero.
  EXPECT_EQ(count_at_path(root, {}, "a"), 2u);
  EXPECT_EQ(count_at_path(root, steps({{"zz", 0}}), "a"), 0u);
  // A node holding only value children reads as a list joined by line feeds, with the blank entry
  // skipped. In h the extra element breaks that pattern, so the result is empty.
  EXPECT_EQ(lookup_value(root, steps({{"g", 0}})), "1\n3");
  EXPECT_EQ(lookup_value(root, steps({{"h", 0}})), "");
  EXPECT_EQ(node_at_path(root, {}), &root);
}

TEST(DataPaths, ParseSomNames) {
  struct Case {
    const char* som;
    Path path;
  };
  // A missing, unreadable or unclosed index becomes 0, and a large one is capped at 100000, even
  // with more digits than 64 bits hold. Steps starting with # or $ and empty steps drop out. Outer
  // spaces are trimmed, but the one before the bracket stays in the name "a ".
  const Case cases[] = {
      {"a[2].b", steps({{"a", 2}, {"b", 0}})}, {"a[x]", steps({{"a", 0}})},
      {"a[200000]", steps({{"a", 100000}})},   {"a[99999999999999999999999]", steps({{"a", 100000}})},
      {"#subform.a", steps({{"a", 0}})},       {"$record.a", steps({{"a", 0}})},
      {"a..b", steps({{"a", 0}, {"b", 0}})},   {"a[3", steps({{"a", 0}})},
      {" a [1] ", steps({{"a ", 1}})},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_path(c.som), c.path) << c.som;
  EXPECT_EQ(path_text(steps({{"form1", 0}, {"a", 12}})), "form1[0].a[12]");
}

TEST(DataPaths, FollowTheFormByName) {
  const model::Subform form = form_of(
      "<subform name=\"page1\"><area name=\"body\"><subform name=\"address\"><field name=\"city\"/>"
      "</subform></area><subform><field name=\"inner\"/></subform>"
      "<exclGroup name=\"grp\"><field name=\"opt\"/></exclGroup></subform>");
  struct Case {
    const char* som;
    Path path;
  };
  const Case cases[] = {
      // The area drops out of the path.
      {"form1[0].page1[0].body[0].address[0].city[0]",
       steps({{"form1", 0}, {"page1", 0}, {"address", 0}, {"city", 0}})},
      // The unnamed subform is transparent to names.
      {"form1[0].page1[0].inner[0]", steps({{"form1", 0}, {"page1", 0}, {"inner", 0}})},
      // The walk stops at the group; the rest is kept as written.
      {"form1[0].page1[0].grp[0].opt[0]", steps({{"form1", 0}, {"page1", 0}, {"grp", 0}, {"opt", 0}})},
      // A first step that is not the root is taken step by step.
      {"other[0].body[0].x[1]", steps({{"other", 0}, {"body", 0}, {"x", 1}})},
      {"form1[3].name[0]", steps({{"form1", 3}, {"name", 0}})},
  };
  for (const Case& c : cases) EXPECT_EQ(data_path(form, c.som), c.path) << c.som;
  // Without a form there is nothing to tell that body is an area, so the step stays.
  EXPECT_EQ(field_data_path(nullptr, "form1.page1.body.x"), steps({{"form1", 0}, {"page1", 0}, {"body", 0}, {"x", 0}}));
}

TEST(CheckBox, ReadsOnAndOff) {
  struct Case {
    const char* value;
    const char* on;
    bool state;
  };
  // The value is trimmed before it is compared with the on value, and with an on value given
  // nothing else counts: "yes" against "1" is off. A blank on value falls back to plain words such
  // as yes and no.
  const Case cases[] = {
      {"1", "1", true},    {" 1 ", "1", true}, {"0", "1", false}, {"Off", "1", false}, {"", "1", false},
      {"yes", "1", false}, {"yes", "", true},  {"no", "", false}, {"NO", " ", false},  {"on", "on", true},
  };
  for (const Case& c : cases) EXPECT_EQ(checkbox_state(c.value, c.on), c.state) << c.value << " / " << c.on;
}

TEST(DataChanges, SetValuesAndInstances) {
  DataNode root = data_of("<form1><g><v>x</v></g><item/></form1>");
  // Starts at 5: data, form1, g, v and item.
  std::size_t nodes = count_nodes(root);
  const Path form1 = steps({{"form1", 0}});
  // The change is accepted, though it has no effect on a node with children.
  EXPECT_TRUE(apply_change(root, SetValue{steps({{"form1", 0}, {"g", 0}}), "lost"}, nodes));
  EXPECT_EQ(lookup_value(root, steps({{"form1", 0}, {"g", 0}})), "");  // a group keeps its value
  // Index 1 needs a new[0] before it, so two "new" elements exist afterwards.
  EXPECT_TRUE(apply_change(root, SetValue{steps({{"form1", 0}, {"new", 1}, {"leaf", 0}}), "v"}, nodes));
  EXPECT_EQ(value_at_path(root, steps({{"form1", 0}, {"new", 1}, {"leaf", 0}})), "v");
  EXPECT_EQ(count_at_path(root, form1, "new"), 2u);
  EXPECT_TRUE(apply_change(root, SetInstances{form1, "item", 3}, nodes));
  EXPECT_EQ(count_at_path(root, form1, "item"), 3u);
  EXPECT_TRUE(apply_change(root, SetInstances{form1, "item", 1}, nodes));  // extra instances stay
  EXPECT_TRUE(apply_change(root, SetInstances{form1, "other", 0}, nodes));
  EXPECT_EQ(count_at_path(root, form1, "item"), 3u);
  EXPECT_EQ(count_at_path(root, form1, "other"), 0u);
  // Removing the middle one of three moves the last down to index 1.
  EXPECT_TRUE(apply_change(root, Remove{steps({{"form1", 0}, {"item", 1}})}, nodes));
  EXPECT_EQ(count_at_path(root, form1, "item"), 2u);
  EXPECT_EQ(nodes, count_nodes(root));
}

TEST(DataChanges, StayWithinTheTreeBudget) {
  DataNode root = data_of("<form1/>");
  std::size_t nodes = count_nodes(root);
  // Index 10000 is refused while 9999, used below, is accepted.
  EXPECT_FALSE(apply_change(root, SetValue{steps({{"form1", 0}, {"a", 10000}}), "v"}, nodes));
  // A path deeper than the tree is read is refused: walks of it recurse.
  EXPECT_FALSE(apply_change(root, SetValue{Path(100000, PathStep{"d", 0}), "v"}, nodes));
  // Still data and form1: a refused change must leave the count untouched.
  EXPECT_EQ(nodes, 2u);
  // 64 steps of index 9999 would make 640,000 nodes per change: the second
  // such change would pass the budget and is skipped whole.
  Path wide(64, PathStep{"a", 9999});
  EXPECT_TRUE(apply_change(root, SetValue{wide, "v"}, nodes));
  const std::size_t after_one = count_nodes(root);
  EXPECT_EQ(nodes, after_one);
  // A new first name makes the second change build its own branch; under "a" the nodes would
  // already be there and nothing would be added.
  wide[0].name = "b";
  EXPECT_FALSE(apply_change(root, SetValue{wide, "v"}, nodes));
  EXPECT_EQ(count_nodes(root), after_one);
  EXPECT_LE(nodes, kMaxDataNodes);
}

}  // namespace
}  // namespace vl::xfa::data

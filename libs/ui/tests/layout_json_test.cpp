/*
 * Checks the JSON form of layouts, locations and actions in both directions. Written values are
 * compared as exact text, then values are written, parsed and compared with the original. The
 * reading tests use hand-written text to fix which variations are accepted, which are refused with
 * what wording, and where the depth and node limits lie. Reading has two entrances, from text and
 * from an already parsed value, and the limit tests go through both.
 */
#include "ui/docking/json.hpp"

#include <gtest/gtest.h>

#include <string>

#include "layout_builders.hpp"

namespace vl::ui::docking {
namespace {

using namespace test;
using namespace action;

// Compact text with a fixed key order, since it is compared character by character. The 0.5 is the
// size hsplit uses when none is given.
constexpr const char* kExample =
    R"({"root":{"Split":{"axis":"Horizontal","size":{"Ratio":0.5},"first":{"Tabs":{"panels":["tools"],"active":0}},)"
    R"("second":{"Stack":{"entries":[{"panel":"inspector","open":true,"height":null}]}}}},"floating":[]})";

// A tree of splits nested depth levels deep, each with a leaf on the first side.
std::string nested_text(std::size_t depth) {
  // Depth counts the leaf: depth 1 is a lone leaf, and depth 3 is splits holding p1 and p2 with
  // the leaf below them. The text is built in loops, so a depth of 100000 costs no call stack
  // here.
  std::string text = R"({"root":)";
  for (std::size_t i = 1; i < depth; ++i)
    text += R"({"Split":{"axis":"Vertical","size":{"Ratio":0.5},"first":{"Tabs":{"panels":["p)" + std::to_string(i) +
            R"("],"active":0}},"second":)";
  text += R"({"Tabs":{"panels":["leaf"],"active":0}})";
  // Each split opened two objects, the one keyed "Split" and its body, hence two closing braces
  // per level.
  for (std::size_t i = 1; i < depth; ++i) text += "}}";
  return text + R"(,"floating":[]})";
}

TEST(LayoutJson, WrittenForms) {
  const Layout example = docked(hsplit(tabs({"tools"}), stack({entry("inspector")})));
  EXPECT_EQ(to_json(example).dump(), kExample);
  // These rows fix details a reader of stored text depends on: whole floats keep their ".0", 0.3f
  // is written as 0.3 and not as its longer double expansion, an absent optional becomes null, and
  // alternatives with data become an object with one key. Plain enums are bare strings.
  const std::pair<OrderedJson, const char*> cases[] = {
      {to_json(SplitSize::fixed_first(330)), R"({"FixedFirst":330.0})"},
      {to_json(SplitSize::ratio(0.3f)), R"({"Ratio":0.3})"},
      {to_json(SplitAxis::Vertical), R"("Vertical")"},
      {to_json(Zone::Bottom), R"("Bottom")"},
      {to_json(Placement{SplitPlacement{Zone::Center}}), R"({"Split":"Center"})"},
      {to_json(Placement{TabPlacement{}}), R"({"Tab":{"before":null}})"},
      {to_json(floating({"a"}, 0, {1, 2, 3.5f, 4})), R"({"panels":["a"],"active":0,"rect":[1.0,2.0,3.5,4.0]})"},
      {to_json(Location{
           std::nullopt, "b", SplitPlacement{Zone::Left}, SplitSize::ratio(0.3f), std::pair{false, 2.0f}, {"b", "c"}}),
       R"({"floating":null,"anchor":"b","placement":{"Split":"Left"},"size":{"Ratio":0.3},"stack":[false,2.0],)"
       R"("sibling":["b","c"]})"},
      {to_json(Action{Float{"tools", {0, 0, 200, 100}}}),
       R"({"Float":{"panel":"tools","rect":[0.0,0.0,200.0,100.0]}})"},
      {to_json(Action{ResizeSplit{{false, true}, SplitSize::fixed_second(9)}}),
       R"({"ResizeSplit":{"path":[false,true],"size":{"FixedSecond":9.0}}})"},
      {to_json(Action{Open{"x", std::nullopt}}), R"({"Open":{"panel":"x","anchor":null}})"},
  };
  for (const auto& [json, text] : cases) EXPECT_EQ(json.dump(), text);
}

TEST(LayoutJson, RoundTrips) {
  // The empty layout, a mix of container and size kinds, and a tree at the depth limit, which must
  // still be readable.
  const Layout layouts[] = {
      Layout{},
      docked(
          vsplit(hsplit(tabs({"a", "b"}, 1), stack({entry("s", false, 55.5f), entry("t")}), SplitSize::fixed_first(90)),
                 tabs({"d"}), SplitSize::fixed_second(200)),
          {floating({"f", "g", "h"}, 2, {1, 2, 300, 200}), floating({"lone"})}),
      docked(chain(64)),
  };
  for (const Layout& l : layouts) {
    // Goes through the text and not just the JSON value, so number formatting is part of the trip.
    auto back = parse_layout(to_json(l).dump());
    ASSERT_TRUE(back) << back.error().message;
    EXPECT_EQ(*back, l);
  }
  // One of each action kind used in these tests. The values include an absent height and a path of
  // mixed steps, the parts whose form is easiest to lose.
  const Action actions[] = {
      Move{"a", "b", TabPlacement{"c"}},
      Float{"a", {1, 2, 3, 4}},
      Close{"a"},
      Activate{"a"},
      Open{"a", "b"},
      OpenAt{"a", "b", SplitPlacement{Zone::Top}},
      MoveFloating{"a", {1, 2, 3, 4}},
      ResizeSplit{{true, false, true}, SplitSize::ratio(0.25f)},
      SetStackOpen{"a", false},
      ResizeStack{"a", std::nullopt},
  };
  for (const Action& a : actions) {
    auto back = parse_action(to_json(a).dump());
    ASSERT_TRUE(back) << back.error().message;
    EXPECT_EQ(*back, a);
  }
}

TEST(LayoutJson, ReadingAccepts) {
  struct Case {
    const char* what;
    const char* text;
    Layout expected;
  };
  // A missing root reads as none, and keys that are not known are skipped at any level shown here.
  // A record may also be an array with its fields in order, so ["s", false, 4] is a panel, its
  // open flag and its height. Integers are taken where floats are stored, and an empty tab group
  // is read as it stands.
  const Case cases[] = {
      {"floating only", R"({"floating": []})", Layout{}},
      {"keys in any order, unknown keys skipped",
       R"({"extra": 1, "floating": [], "root": {"Tabs": {"active": 1, "panels": ["a", "b"], "x": null}}})",
       docked(tabs({"a", "b"}, 1))},
      {"records as arrays",
       R"([{"Stack": {"entries": [["s", false, 4], ["t", true, null]]}}, [[["f"], 0, [1, 2, 3, 4]]]])",
       docked(stack({entry("s", false, 4.0f), entry("t")}), {floating({"f"}, 0, {1, 2, 3, 4})})},
      {"integer sizes and a missing height",
       R"({"root": {"Split": {"axis": "Vertical", "size": {"FixedSecond": 7}, "first": {"Stack": {"entries": [{"panel": "s", "open": true}]}}, "second": {"Tabs": {"panels": [], "active": 0}}}}, "floating": []})",
       docked(vsplit(stack({entry("s")}), tabs({}), SplitSize::fixed_second(7)))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto l = parse_layout(c.text);
    ASSERT_TRUE(l) << l.error().message;
    EXPECT_EQ(*l, c.expected);
  }
  // Everything but the placement may be left out, including the `before` inside a tab placement.
  auto loc = parse_location(R"({"anchor": "b", "placement": {"Tab": {}}})");
  ASSERT_TRUE(loc) << loc.error().message;
  EXPECT_EQ(*loc, (Location{std::nullopt, "b", TabPlacement{}, std::nullopt, std::nullopt, {}}));
  // The array form may stop before the last field: five of six elements leave the siblings empty.
  // Two elements are refused in the next test, since the placement is then missing too.
  auto short_loc = parse_location(R"([null, "b", {"Split": "Left"}, null, [true, null]])");
  ASSERT_TRUE(short_loc) << short_loc.error().message;
  EXPECT_TRUE(short_loc->sibling.empty());
}

TEST(LayoutJson, ReadingRefuses) {
  struct Case {
    const char* what;
    std::string text;
    // Fragments the error text must contain, in any order. With an empty list the row checks just
    // that reading fails.
    std::vector<std::string> message_holds;
  };
  // For an unknown name the message has to list the accepted ones, and for a short array it has to
  // name the record and its full element count, so a person editing the text can see what was
  // expected.
  const Case cases[] = {
      {"missing floating", R"({"root": null})", {"floating"}},
      {"unknown node", R"({"root": {"Leaf": {}}, "floating": []})", {"Leaf", "Split", "Tabs", "Stack"}},
      {"node with two keys",
       R"({"root": {"Tabs": {"panels": [], "active": 0}, "Stack": {"entries": []}}, "floating": []})",
       {"single key"}},
      {"negative index", R"({"root": {"Tabs": {"panels": ["a"], "active": -1}}, "floating": []})", {"non-negative"}},
      {"fractional index", R"({"root": {"Tabs": {"panels": ["a"], "active": 0.5}}, "floating": []})", {"non-negative"}},
      {"number for a bool",
       R"({"root": {"Stack": {"entries": [{"panel": "a", "open": 1}]}}, "floating": []})",
       {"boolean"}},
      {"rect of three", R"({"floating": [{"panels": ["a"], "active": 0, "rect": [1, 2, 3]}]})", {"4"}},
      {"duplicate key", R"({"floating": [], "floating": []})", {"duplicate", "floating"}},
      {"short stack entry",
       R"({"root": {"Stack": {"entries": [["a", true]]}}, "floating": []})",
       {"struct StackEntry with 3 elements"}},
      {"short floating group", R"({"floating": [[["a"], 0]]})", {"struct Floating with 3 elements"}},
      {"short layout", R"([null])", {"struct Layout with 2 elements"}},
      {"lower-case axis",
       R"({"root": {"Split": {"axis": "horizontal", "size": {"Ratio": 0.5}, "first": {"Tabs": {"panels": [], "active": 0}}, "second": {"Tabs": {"panels": [], "active": 0}}}}, "floating": []})",
       {"Horizontal", "Vertical"}},
      {"unknown size",
       R"({"root": {"Split": {"axis": "Vertical", "size": {"Half": 1}, "first": {"Tabs": {"panels": [], "active": 0}}, "second": {"Tabs": {"panels": [], "active": 0}}}}, "floating": []})",
       {"Ratio", "FixedFirst", "FixedSecond"}},
      {"not JSON", "{", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto l = parse_layout(c.text);
    ASSERT_FALSE(l);
    // `dock` stays empty for text of the wrong shape. The limit tests below expect it to be set,
    // which is how a caller tells the two sorts of failure apart.
    EXPECT_FALSE(l.error().dock);
    for (const std::string& part : c.message_holds)
      EXPECT_NE(l.error().message.find(part), std::string::npos) << l.error().message;
  }
  auto placement = read_placement(Json::parse(R"({"Split": "Middle"})"));
  ASSERT_FALSE(placement);
  for (const char* zone : {"Center", "Left", "Right", "Top", "Bottom"})
    EXPECT_NE(placement.error().message.find(zone), std::string::npos) << placement.error().message;
  auto short_location = parse_location(R"([null, "b"])");
  ASSERT_FALSE(short_location);
  EXPECT_NE(short_location.error().message.find("struct Location with 6 elements"), std::string::npos);
  EXPECT_FALSE(parse_location(R"({"anchor": "b"})"));  // placement is required
}

// A stored or sent layout nested far past the depth limit must be refused
// while it is read, whether it arrives as text or as an already parsed value.
TEST(LayoutJson, ReadingIsBounded) {
  // Far deeper than a reader that recursed without a limit could be expected to survive, so the
  // depth has to be checked on the way down and not on the finished tree.
  const std::string deep = nested_text(100000);
  auto from_text = parse_layout(deep);
  ASSERT_FALSE(from_text);
  EXPECT_EQ(from_text.error().dock, DockError::LimitExceeded);
  EXPECT_EQ(from_text.error().message, message(DockError::LimitExceeded));

  auto from_value = read_layout(Json::parse(deep));
  ASSERT_FALSE(from_value);
  EXPECT_EQ(from_value.error().dock, DockError::LimitExceeded);
  EXPECT_EQ(from_value.error().message, message(DockError::LimitExceeded));

  // The unary plus turns each captureless lambda into a plain function pointer. Without it the two
  // lambdas have different types and the braced list could not be deduced.
  for (auto read : {+[](const std::string& t) { return parse_layout(t); },
                    +[](const std::string& t) { return read_layout(Json::parse(t)); }}) {
    // Both sides of the boundary: 63 splits and a leaf make 64 levels and are accepted, one split
    // more is refused.
    auto at_64 = read(nested_text(64));
    ASSERT_TRUE(at_64) << at_64.error().message;
    EXPECT_TRUE(at_64->is_valid());
    auto at_65 = read(nested_text(65));
    ASSERT_FALSE(at_65);
    EXPECT_EQ(at_65.error().dock, DockError::LimitExceeded);
  }

  // 8193 nodes within the depth limit.
  const Node many = balanced(std::vector<Node>(4097, tabs({})));
  // A binary tree with 4097 leaves has 4096 splits, 8193 nodes in total. The tree is shallow, so
  // the refusal must come from the count and not from the depth.
  auto too_many = read_layout(Json::parse(to_json(docked(many)).dump()));
  ASSERT_FALSE(too_many);
  EXPECT_EQ(too_many.error().dock, DockError::LimitExceeded);
  // The counterpart that must still be read, so that the limit on size does not turn away large
  // but valid layouts.
  auto wide_ok = read_layout(Json::parse(to_json(wide(4096)).dump()));
  ASSERT_TRUE(wide_ok);
  EXPECT_TRUE(wide_ok->is_valid());
}

}  // namespace
}  // namespace vl::ui::docking

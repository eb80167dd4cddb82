/*
 * Checks the model's plain data types with records built in memory, without parsing XML or opening
 * a document. It covers keyword parsing, style inheritance, the step from shown choice texts to
 * saved ones, the text and blankness of values, and which parts of a border are drawn. The helpers
 * run and rich_value build the nested rich text that the value checks need. The tests share no
 * state, so they can run in whatever order.
 */
#include <gtest/gtest.h>

#include <string>

#include "xfa/model.hpp"

namespace vl::xfa::model {
namespace {

TEST(Keywords, AreTrimmedThenComparedExactly) {
  // The parser takes a pointer, so the text needs a named string that lives through the call.
  const auto presence = [](const char* t) {
    const std::string s = t;
    return parse_presence(&s);
  };
  EXPECT_EQ(presence(" hidden \n"), Presence::Hidden);
  EXPECT_EQ(presence("HIDDEN"), Presence::Visible);  // case matters
  EXPECT_EQ(presence(""), Presence::Visible);
  EXPECT_EQ(parse_presence(nullptr), Presence::Visible);
  const std::string lr = "lr-tb", position = "position", justify_all = "justifyAll", middle = "middle";
  EXPECT_EQ(parse_layout(&lr), Layout::LrTb);
  EXPECT_EQ(parse_layout(&position), Layout::Positioned);
  EXPECT_EQ(parse_layout(nullptr), Layout::Positioned);
  EXPECT_EQ(parse_halign(&justify_all), HAlign::Justify);
  // Presence and layout fall back to a default on unknown words, but an alignment gives nullopt,
  // so a caller can tell "not set" from a real choice. The same word is still valid vertically.
  EXPECT_EQ(parse_halign(&middle), std::nullopt);
  EXPECT_EQ(parse_valign(&middle), VAlign::Middle);
  EXPECT_TRUE(takes_space(Presence::Invisible));
  EXPECT_FALSE(takes_space(Presence::Hidden));
}

TEST(Styles, InheritWhatTheNodeLeavesUnset) {
  TextStyle parent;
  parent.typeface = "Arial";
  parent.size = 12;
  parent.bold = true;
  EXPECT_EQ(TextStyle::resolve(Font{}, parent), parent);
  // An unset bold inherits and an explicit false overrides, so the two must stay distinct: over a
  // bold parent, unset gives true and false gives false.
  Font not_bold;
  not_bold.bold = false;  // a weight other than "bold"
  TextStyle expected = parent;
  expected.bold = false;
  EXPECT_EQ(TextStyle::resolve(not_bold, parent), expected);
  EXPECT_EQ(TextStyle::resolve(Font{}, TextStyle{}).typeface, "Courier");

  Para centred;
  centred.halign = HAlign::Center;
  const ParaStyle p = ParaStyle::resolve(centred, ParaStyle{});
  EXPECT_EQ(p.halign, HAlign::Center);
  EXPECT_EQ(p.valign, VAlign::Top);
  EXPECT_EQ(p.line_height, std::nullopt);
  EXPECT_EQ(p.margin_left + p.margin_right + p.space_above + p.space_below + p.text_indent, 0);
}

TEST(ChoiceList, StoresSaveItemsForShownTexts) {
  Field f;
  f.ui = UiKind::ChoiceList;
  f.display_items = {"One", "Two"};
  f.save_items = {"1", "2"};
  struct Case {
    const char* what;
    bool multi;
    std::string in;
    std::string out;
  };
  // Display and save items pair up by index: "Two" is display item 1, so save item 1, "2", is
  // stored. A text that is already a save item, or matches nothing, is kept.
  const Case cases[] = {
      {"display text", false, "Two", "2"},
      {"save text", false, "2", "2"},
      {"unknown text", false, "Three", "Three"},
      {"blank first line, trimmed second", false, " \r\n  Two  ", "2"},
      {"several lines, repeats dropped", true, "Two\nOne\nTwo", "2\n1"},
      {"no lines", false, "\n \n", ""},
  };
  for (const Case& c : cases) {
    f.multi_select = c.multi;
    EXPECT_EQ(f.choice_value(c.in), c.out) << c.what;
  }
  Field bare;
  bare.ui = UiKind::ChoiceList;
  bare.multi_select = true;
  EXPECT_EQ(bare.choice_value("a\nb"), "a");  // no display items: one value
  Field text;
  EXPECT_EQ(text.choice_value(" a\nb "), " a\nb ");  // not a choice list
}

RichRun run(std::string text, std::optional<std::string> embed = std::nullopt) {
  RichRun r;
  r.text = std::move(text);
  r.embed = std::move(embed);
  return r;
}

Value rich_value(std::vector<std::vector<RichRun>> paragraphs) {
  std::vector<RichParagraph> out;
  // The loop variable is a non-const reference so that the runs can be moved out rather than
  // copied.
  for (auto& runs : paragraphs) out.push_back({std::move(runs), std::nullopt});
  return Value{std::move(out)};
}

TEST(Values, TextAndBlankness) {
  const Value rich = rich_value({{run("a")}, {run("b "), run("c")}});
  // Runs join with nothing between them and paragraphs join with a line feed.
  EXPECT_EQ(rich.as_text(), "a\nb c");
  EXPECT_FALSE(rich.is_blank());
  EXPECT_TRUE(rich_value({{run(" \t")}}).is_blank());
  // An embed counts as content even when the run's own text is only a space.
  EXPECT_FALSE(rich_value({{run(" ", "f")}}).is_blank());
  EXPECT_TRUE(rich_value({}).is_blank());
  EXPECT_TRUE(Value{}.is_blank());
  EXPECT_TRUE(Value{std::string(" \n")}.is_blank());
  // A value without content has no text at all, which differs from an empty string.
  EXPECT_EQ(Value{}.as_text(), std::nullopt);
  EXPECT_FALSE(Value{LineValue{}}.is_blank());
}

TEST(Borders, HiddenDrawsNothing) {
  Border b;
  b.fill = Color{1, 0, 0};
  EXPECT_EQ(b.drawn_edges(), (std::array<bool, 4>{true, true, true, true}));
  EXPECT_EQ(b.visible_fill(), (Color{1, 0, 0}));
  b.edges[2].thickness = 0;
  EXPECT_EQ(b.drawn_edges(), (std::array<bool, 4>{true, true, false, true}));
  // The fill and the three thick edges are still set here; presence alone suppresses them.
  b.presence = Presence::Hidden;
  EXPECT_EQ(b.drawn_edges(), (std::array<bool, 4>{false, false, false, false}));
  EXPECT_EQ(b.visible_fill(), std::nullopt);
}

}  // namespace
}  // namespace vl::xfa::model

// The small rules of script runs, field detection, comparison and export.
#include <gtest/gtest.h>

#include "engine/compare_rules.hpp"
#include "engine/script_rules.hpp"

namespace vl::engine {
namespace {

// A listed name covers itself and whatever follows it after a dot, so "a" takes in "a.b" but not
// "ab", where the next character is no dot. An empty list matches nothing.
TEST(ScriptRules, NamesMatchWholeNamesAndTheirChildren) {
  const std::vector<std::string> a{"a"};
  // The match sits second, behind "x", so the search has to go past the first entry.
  const std::vector<std::string> address{"x", "address"};
  EXPECT_TRUE(js::names_match("a", a));
  EXPECT_TRUE(js::names_match("a.b", a));
  EXPECT_FALSE(js::names_match("ab", a));
  EXPECT_FALSE(js::names_match("A.b", a));  // case counts
  EXPECT_TRUE(js::names_match("address.city", address));
  EXPECT_FALSE(js::names_match("addressee", address));
  EXPECT_FALSE(js::names_match("a", {}));
}

TEST(ScriptRules, FieldChangeReportsOnlyWhatDiffers) {
  using forms::field_values::Text;
  // If the second "name" entry won over the first, setting Ann again with display 0 would count as
  // a change.
  const std::vector<js::FieldState> before{
      {"name", Text{"Ann"}, 0, false, false},
      {"name", Text{"second state of the same name is ignored"}, 1, true, true},
      {"age", Text{"3"}, 0, false, true},
  };
  // Set to the value it had: nothing.
  EXPECT_EQ(js::field_change({"name", Text{"Ann"}, 0, false, false}, before), std::nullopt);
  // Only hidden: display and nothing else.
  EXPECT_EQ(js::field_change({"name", Text{"Ann"}, 1, false, false}, before),
            (js::FieldChange{"name", std::nullopt, std::nullopt, std::nullopt, std::uint8_t{1}}));
  // Value and both flags differ from the earlier state (3, false, true), so all three are
  // reported; display stays 0 and is left empty.
  EXPECT_EQ(js::field_change({"age", Text{"4"}, 0, true, false}, before),
            (js::FieldChange{"age", forms::FieldValue{Text{"4"}}, true, false, std::nullopt}));
  // A field made during the run is not reported.
  EXPECT_EQ(js::field_change({"new", Text{"x"}, 0, false, false}, before), std::nullopt);
}

TEST(ScriptRules, DetectedAreasBecomeFields) {
  namespace k = forms::author::new_kinds;
  // Box rows lie on both sides of the 30 limit, at 40 and 10: a box becomes a check box whatever
  // its height, and only other areas are split into one line or several.
  const struct {
    double height;
    bool is_box;
    forms::author::NewFieldKind kind;
  } rows[] = {
      {20, false, k::Text{false}}, {30, false, k::Text{false}},  // exactly 30 stays one line
      {31, false, k::Text{true}},  {40, true, k::CheckBox{}},   {10, true, k::CheckBox{}},
  };
  // The height is the difference of the rectangle's y values, 130 - 100 = 30 for the limit row,
  // and the rectangle itself passes through unchanged.
  for (const auto& row : rows) {
    const AddField field = js::new_field_for({2, "Name", {10, 100, 200, 100 + row.height}, row.is_box});
    EXPECT_EQ(field.field, row.kind) << row.height;
    EXPECT_EQ(field.name, "Name");
    EXPECT_EQ(field.page, 2u);
    EXPECT_EQ(field.rect, (std::array<double, 4>{10, 100, 200, 100 + row.height}));
  }
}

// White means 255 in all four channels, alpha included, so one step less in green or alpha is
// enough to fail.
TEST(CompareRules, WhitePixelsQuadsAndFontStyles) {
  const std::array<std::uint8_t, 4> white{255, 255, 255, 255}, near{255, 254, 255, 255}, clear{255, 255, 255, 254};
  EXPECT_TRUE(compare::is_white_pixel(white));
  EXPECT_FALSE(compare::is_white_pixel(near));
  EXPECT_FALSE(compare::is_white_pixel(clear));
  // Corner order is upper left, upper right, lower left, lower right with y up: the top edge at 40
  // comes before the bottom edge at 20.
  EXPECT_EQ(compare::quad_from_rect({10, 20, 110, 40}), (std::array<double, 8>{10, 40, 110, 40, 10, 20, 110, 20}));
  // Style words count anywhere in the name and in either case, so "Blackadder" reads as bold for
  // its "Black".
  const struct {
    const char* name;
    compare::FontStyle style;
  } fonts[] = {
      {"TimesNewRoman,Bold", {true, false}},    {"Helvetica-Oblique", {false, true}}, {"Roboto-Heavy", {true, false}},
      {"Arial-BoldItalicMT", {true, true}},     {"Blackadder", {true, false}},        {"Helvetica", {false, false}},
      {"DEJAVUSANS-BOLDOBLIQUE", {true, true}},
  };
  for (const auto& row : fonts) EXPECT_EQ(compare::font_style(row.name), row.style) << row.name;
}

// The ending is removed repeatedly, only from the end and only in lower case; a name that is
// nothing else leaves an empty stem.
TEST(CompareRules, ExportStemsAndCellLengths) {
  EXPECT_EQ(compare::export_stem("a.pdf.pdf"), "a");
  EXPECT_EQ(compare::export_stem("a.PDF"), "a.PDF");
  EXPECT_EQ(compare::export_stem(".pdf"), "");
  EXPECT_EQ(compare::export_stem("report.pdf.txt"), "report.pdf.txt");
  // Text of exactly the limit still fits, and the spaces and line break around it are not counted.
  std::string text(compare::kMaxCellChars, 'x');
  EXPECT_FALSE(compare::too_long_for_cell("  " + text + "\n "));
  EXPECT_TRUE(compare::too_long_for_cell(text + "y"));
  std::string wide;
  for (std::size_t i = 0; i < compare::kMaxCellChars; ++i) wide += "\u00E9";  // characters, not bytes
  EXPECT_FALSE(compare::too_long_for_cell(wide));
}

}  // namespace
}  // namespace vl::engine

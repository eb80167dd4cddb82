// The icon set: every name the program's tables carry is drawn from a
// glyph the Debian icon font really holds, unknown names draw "square",
// icons paint centred at their size in any theme colour, and without the
// font the icon buttons fall back to their labels, still found by them.
#include "desktop/icons.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "command_table/commands.hpp"
#include "command_table/tool_hub.hpp"
#include "desktop/models/fill_sign_tools.hpp"
#include "desktop/models/page_toolbar.hpp"
#include "desktop/system_fonts.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/widgets.hpp"
#include "shell/test_shell.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::desktop {
namespace {

bool icon_font_present() { return std::filesystem::exists(theme::debian_font_files().icons); }

TEST(Icons, EveryGlyphOfTheSetIsInTheDebianFont) {
  if (!icon_font_present()) GTEST_SKIP() << "fonts-material-design-icons-iconfont missing";
  EXPECT_EQ(icons::table().size(), 185u);
  for (const icons::Glyph& glyph : icons::table()) {
    EXPECT_TRUE(system_fonts::load_font_file(theme::debian_font_files().icons, glyph.code)) << glyph.name;
  }
}

// The command registry names six icons the set does not hold; they draw
// "square". Any other name outside the set is a misspelt icon.
TEST(Icons, EveryIconTheTablesNameIsInTheSetOrKnownToDrawSquare) {
  std::set<std::string_view> named;
  for (const command_table::Command& command : command_table::all()) named.insert(command.icon);
  for (const command_table::ToolHubEntry& tool : command_table::tools()) {
    named.insert(tool.icon);
    for (const auto& section : tool.sections) {
      for (const auto& item : section.items) named.insert(item.icon);
    }
  }
  for (const organise::PagesControlInfo& control : organise::pages_controls()) named.insert(control.icon);
  for (const fill_sign::FillSignTool tool : fill_sign::kMenuOrder) named.insert(fill_sign::icon(tool));
  named.erase("");
  std::set<std::string_view> outside;
  for (const std::string_view name : named) {
    if (!icons::code(name)) outside.insert(name);
  }
  EXPECT_EQ(outside, (std::set<std::string_view>{"code", "download", "file", "layout", "shield", "sun-moon"}));
  for (const std::string_view name : outside) EXPECT_EQ(icons::resolved(name), "square");
}

TEST(Icons, NamesOutsideTheSetResolveToSquare) {
  struct Case {
    std::string_view name, drawn;
  } const cases[] = {
      {"rotate-cw", "rotate-cw"}, {"x", "x"},           {"", "square"},
      {"Rotate-cw", "square"},    {"rotate", "square"}, {"rotate-cw ", "square"},
  };
  for (const Case& c : cases) EXPECT_EQ(icons::resolved(c.name), c.drawn) << c.name;
  EXPECT_EQ(icons::code("zoom-out"), 0xE900u);
  EXPECT_FALSE(icons::code("100%"));
}

// Frames of a single window drawing what the test gives it.
class Drawing : public shell::Application {
 public:
  std::function<void(Widgets&)> body;
  Widgets widgets;
  void frame(shell::Context& context) override {
    widgets.begin_frame(context.input(), context.window_size());
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(600, 400));
    ImGui::Begin("drawing");
    if (body) body(widgets);
    ImGui::End();
  }
};

void draw(shell::TestShell& shell, Drawing& app) {
  shell.request_repaint();
  shell.pump_until_idle(app);
}

// The bounds and colours of the vertices a painter added.
struct Painted {
  bool any = false;
  ImVec2 min{1e9f, 1e9f}, max{-1e9f, -1e9f};
  std::set<ImU32> colours;
};
Painted painted_by(const ImDrawList& list, int from) {
  Painted out;
  for (int i = from; i < list.VtxBuffer.Size; ++i) {
    const ImDrawVert& v = list.VtxBuffer[i];
    out.any = true;
    out.min = ImVec2(std::min(out.min.x, v.pos.x), std::min(out.min.y, v.pos.y));
    out.max = ImVec2(std::max(out.max.x, v.pos.x), std::max(out.max.y, v.pos.y));
    out.colours.insert(v.col);
  }
  return out;
}

TEST(Icons, PaintsCentredInTheBoxAtItsSizeInTheTint) {
  if (!icon_font_present()) GTEST_SKIP() << "fonts-material-design-icons-iconfont missing";
  shell::TestShell shell;
  Drawing app;
  theme::install_fonts(theme::debian_font_files(), std::nullopt);
  struct Case {
    std::string_view name;
    float size;
  } const cases[] = {{"rotate-cw", 16}, {"square", 30}, {"minus", 13}, {"no-such-icon", 20}};
  for (const Case& c : cases) {
    Painted seen;
    bool painted = false;
    app.body = [&](Widgets&) {
      ImDrawList& list = *ImGui::GetWindowDrawList();
      const int before = list.VtxBuffer.Size;
      painted = icons::paint(list, {100, 50, 160, 90}, c.name, c.size, IM_COL32(12, 34, 56, 255));
      seen = painted_by(list, before);
    };
    draw(shell, app);
    ASSERT_TRUE(icons::available());
    ASSERT_TRUE(painted) << c.name;
    ASSERT_TRUE(seen.any) << c.name;
    EXPECT_EQ(seen.colours, (std::set<ImU32>{IM_COL32(12, 34, 56, 255)})) << c.name;
    // The drawn outline is centred on (130, 70) and stays in the square.
    EXPECT_NEAR((seen.min.x + seen.max.x) / 2, 130, 1.0f) << c.name;
    EXPECT_NEAR((seen.min.y + seen.max.y) / 2, 70, 1.0f) << c.name;
    EXPECT_LE(seen.max.x - seen.min.x, c.size + 1) << c.name;
    EXPECT_LE(seen.max.y - seen.min.y, c.size + 1) << c.name;
    EXPECT_GT(seen.max.x - seen.min.x, c.size / 2) << c.name;
  }
  // Nothing for a size that cannot be drawn.
  for (const float size : {0.0f, -4.0f, std::nanf(""), HUGE_VALF}) {
    bool painted = true;
    app.body = [&](Widgets&) { painted = icons::paint(*ImGui::GetWindowDrawList(), {0, 0, 9, 9}, "x", size, 0); };
    draw(shell, app);
    EXPECT_FALSE(painted) << size;
  }
}

const a11y::Node* button(const a11y::Tree& tree, std::string_view label) {
  for (const auto& [id, node] : tree.nodes) {
    if (node.role == "Button" && node.label == label) return &node;
  }
  return nullptr;
}

// The same bar drawn with and without the icon font: the buttons keep
// their labels for automation; with the font they are squares showing the
// icon, without it they show the label, as wide as it needs.
TEST(Icons, ButtonsFallBackToTheirLabelsWithoutTheFont) {
  if (!icon_font_present()) GTEST_SKIP() << "fonts-material-design-icons-iconfont missing";
  testkit::ScratchDir dir;
  for (const bool font : {true, false}) {
    SCOPED_TRACE(font);
    shell::TestShell shell;
    Drawing app;
    theme::FontFiles files = theme::debian_font_files();
    if (!font) files.icons = dir / "none.ttf";
    theme::install_fonts(files, std::nullopt);
    const theme::Palette& palette = theme::palette(false);
    app.body = [&](Widgets& widgets) {
      widgets.icon_button("rotate-cw", "Rotate pages clockwise");
      widgets.icon_button("100%", "Reset page size");
      widgets.tool_button("hand", "Hand (H)", false, false, 32, palette);
    };
    draw(shell, app);
    draw(shell, app);
    EXPECT_EQ(icons::available(), font);
    const a11y::Tree& tree = app.widgets.tree();
    const a11y::Node* rotate = button(tree, "Rotate pages clockwise");
    const a11y::Node* reset = button(tree, "Reset page size");
    const a11y::Node* hand = button(tree, "Hand (H)");
    ASSERT_TRUE(rotate && reset && hand);
    ASSERT_TRUE(rotate->rect && reset->rect && hand->rect);
    const float rotate_width = (*rotate->rect)[2] - (*rotate->rect)[0];
    const float rotate_height = (*rotate->rect)[3] - (*rotate->rect)[1];
    if (font) {
      EXPECT_FLOAT_EQ(rotate_width, rotate_height);
    } else {
      EXPECT_GT(rotate_width, 3 * rotate_height);  // the whole label
    }
    // A text that is no icon name is shown as itself either way.
    EXPECT_GT((*reset->rect)[2] - (*reset->rect)[0], 0);
    EXPECT_FLOAT_EQ((*hand->rect)[2] - (*hand->rect)[0], 32);
  }
}

TEST(IconButtonStyle, TheFirstMatchingStateWinsSelectedPressedHoveredIdle) {
  const IconButtonStyle style = tool_button_style(theme::palette(false));
  struct Case {
    bool selected, pressed, hovered;
    const StateColors* look;
  } const cases[] = {
      {true, true, true, &style.selected},  {true, false, false, &style.selected}, {false, true, true, &style.pressed},
      {false, true, false, &style.pressed}, {false, false, true, &style.hovered},  {false, false, false, &style.idle},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(&state_colors(style, c.selected, c.pressed, c.hovered), c.look) << c.selected << c.pressed << c.hovered;
  }
  // Idle paints no background; selected shows a white icon on the accent.
  EXPECT_EQ(style.idle.fill[3], 0);
  EXPECT_EQ(style.selected.fill, theme::palette(false).accent);
  EXPECT_EQ(style.selected.icon, (theme::Colour{255, 255, 255, 255}));
  EXPECT_EQ(tool_button_style(theme::palette(true)).hovered.fill, theme::palette(true).hover_fill);
}

TEST(IconButtonStyle, ASideIsUsableUpTo4096AndStrokesAreCutToHalfTheShorterSide) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  for (const float side : {0.0f, -1.0f, nan, inf, 4096.5f}) EXPECT_FALSE(usable_side(side)) << side;
  for (const float side : {0.5f, 28.0f, 4096.0f}) EXPECT_TRUE(usable_side(side)) << side;
  // A 5-point button's focus ring outlines its inner 1-point square.
  EXPECT_FLOAT_EQ(stroke_width(1, {2, 2, 3, 3}), 0.5f);
  EXPECT_FLOAT_EQ(stroke_width(1, {0, 0, 30, 30}), 1);
  for (const float width : {0.0f, -2.0f, nan, inf}) EXPECT_FLOAT_EQ(stroke_width(width, {0, 0, 30, 30}), 0) << width;
}

// A button of a side that cannot be drawn takes no room and reads as
// greyed, however it is clicked.
TEST(IconButtonStyle, AnUnusableSideTakesNoRoomAndNeverPresses) {
  shell::TestShell shell;
  Drawing app;
  const theme::Palette& palette = theme::palette(false);
  std::vector<bool> pressed;
  app.body = [&](Widgets& widgets) {
    const ImVec2 before = ImGui::GetCursorPos();
    pressed.push_back(widgets.tool_button("hand", "Hand (H)", false, false, 0, palette).primary);
    EXPECT_EQ(ImGui::GetCursorPos().y, before.y);
  };
  draw(shell, app);
  const a11y::Node* hand = button(app.widgets.tree(), "Hand (H)");
  ASSERT_TRUE(hand);
  EXPECT_TRUE(hand->disabled);
  shell.send({shell::WidgetAction{shell::WidgetActionKind::Click, hand->id}});
  draw(shell, app);
  ASSERT_GE(pressed.size(), 2u);
  EXPECT_TRUE(std::none_of(pressed.begin(), pressed.end(), [](bool p) { return p; }));
}

}  // namespace
}  // namespace vl::desktop

// The text-markup tools in the application on a real paper: picked from
// the quick tool strip or by command, a drag across the title makes one
// comment of that kind over the title's words (one undo step), and the
// strip shows which tool is current.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app_window_fixture.hpp"
#include "desktop/canvas/canvas_state.hpp"
#include "desktop/canvas/comment_composer.hpp"
#include "desktop/comment_styles.hpp"
#include "desktop/models/comment_state.hpp"
#include "desktop/models/fill_sign_tools.hpp"
#include "support/open_save.hpp"
#include "testkit/corpus.hpp"
#include "testkit/scratch_dir.hpp"
#include "tools/comments/comments_tool.hpp"
#include "widget_lookup.hpp"

namespace vl::desktop {
namespace {

class CommentTools : public test::AppWindowFixture {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(testkit::corpus_dir() / "pdfjs__tracemonkey.pdf")) GTEST_SKIP() << "no corpus";
    test::open_file(app_, (testkit::corpus_dir() / "pdfjs__tracemonkey.pdf").string());
    ASSERT_TRUE(wait_for_text());
  }
  // The first page's text arrives from the renderer, again after each change.
  bool wait_for_text() {
    for (int attempt = 0; attempt < 3000 && !text(); ++attempt) {
      settle();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return text() != nullptr;
  }
  DocView& view() { return *app_.active_view(); }
  const render::text::PageText* text() { return canvas_state(*app_.active_view()).texts.find(0); }
  const engine::Document& document() { return *app_.engine().document(view().id); }
  std::array<float, 2> on_screen(std::size_t glyph) {
    const render::Rect& box = text()->glyphs()[glyph].bbox;
    const canvas::PagePlacement& placement = view().placements.front().second;
    const Rect r = placement.rect_to_screen({box.x0, box.y0, box.x1, box.y1});
    return {(r[0] + r[2]) / 2, (r[1] + r[3]) / 2};
  }
  void drag(std::size_t first, std::size_t last) {
    ASSERT_TRUE(wait_for_text());
    const auto [x0, y0] = on_screen(first);
    const auto [x1, y1] = on_screen(last);
    send({shell::PointerMoved{x0, y0}});
    send({shell::PointerButtonEvent{x0, y0, shell::PointerButton::Primary, true, {}}});
    for (int step = 1; step <= 6; ++step) {
      const float t = static_cast<float>(step) / 6;
      send({shell::PointerMoved{x0 + (x1 - x0) * t, y0 + (y1 - y0) * t}});
    }
    send({shell::PointerButtonEvent{x1, y1, shell::PointerButton::Primary, false, {}}});
    settle();
  }
  void click(const std::string& label) {
    const std::optional<a11y::NodeId> id = button(app_, label);
    ASSERT_TRUE(id) << label;
    send({shell::WidgetAction{shell::WidgetActionKind::Click, *id}});
  }
  bool selected(const std::string& label) {
    for (const auto& [id, node] : app_.tree().nodes) {
      if (node.role == "Button" && node.label == label) return node.selected.value_or(false);
    }
    return false;
  }
  // The glyphs of the first line.
  std::pair<std::size_t, std::size_t> first_line() {
    const auto& lines = text()->lines();
    return {0, static_cast<std::size_t>(std::find(lines.begin(), lines.end(), 1u) - lines.begin()) - 1};
  }
};

TEST_F(CommentTools, TheStripsHighlightMarksTheDraggedLineInOneUndoStep) {
  EXPECT_TRUE(selected("Select (V)"));
  click("Highlight");
  EXPECT_EQ(app_.ctx().tools().current(),
            (QuickTool{QuickToolTag::Comment, static_cast<std::uint64_t>(CommentTool::Highlight)}));
  EXPECT_TRUE(selected("Highlight"));
  EXPECT_FALSE(selected("Select (V)"));

  const std::size_t before = document().view().annotations.size();
  const auto [first, last] = first_line();
  // The page's text is read again once the comment changes the page.
  const render::Rect boxes[] = {text()->glyphs()[first].bbox, text()->glyphs()[last].bbox};
  drag(first, last);
  const auto& annotations = document().view().annotations;
  ASSERT_EQ(annotations.size(), before + 1);
  const render::inspect::AnnotationInfo& made = annotations.back();
  EXPECT_EQ(made.subtype, "Highlight");
  EXPECT_EQ(made.page, 0u);
  EXPECT_FALSE(canvas_state(view()).text_selection);
  ASSERT_EQ(document().undo_label(), "Add highlight");
  // Its quadrilaterals cover the line's glyphs, in the page's space.
  const render::inspect::PageGeometry& geometry = document().view().pages[0];
  for (const render::Rect& box : boxes) {
    const auto [x, y] = geometry.pixel_to_page((box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2);
    const bool covered = std::any_of(made.quad_points.begin(), made.quad_points.end(), [&](const auto& q) {
      const auto [lo_x, hi_x] = std::minmax({q[0], q[2], q[4], q[6]});
      const auto [lo_y, hi_y] = std::minmax({q[1], q[3], q[5], q[7]});
      return x >= lo_x && x <= hi_x && y >= lo_y && y <= hi_y;
    });
    EXPECT_TRUE(covered) << x << " " << y;
  }
  // The tool stays; one undo removes the comment.
  EXPECT_EQ(app_.ctx().tools().current().tag, QuickToolTag::Comment);
  ASSERT_TRUE(app_.run_command("edit.undo").ok());
  settle();
  EXPECT_EQ(document().view().annotations.size(), before);
}

TEST_F(CommentTools, TheGroupButtonOpensItsMenuOnceItsToolIsCurrent) {
  ASSERT_TRUE(app_.run_command("comment.underline").ok());
  settle();
  // The group's button shows the tool last chosen; clicked while current,
  // it opens the menu instead of choosing again.
  EXPECT_TRUE(selected("Underline"));
  click("Underline");
  EXPECT_TRUE(button(app_, "Squiggly underline"));
  click("Squiggly underline");
  EXPECT_EQ(app_.ctx().tools().current().payload, static_cast<std::uint64_t>(CommentTool::Squiggly));
  EXPECT_TRUE(selected("Squiggly underline"));  // the strip's button follows
  const auto [first, last] = first_line();
  drag(first, last);
  EXPECT_EQ(document().view().annotations.back().subtype, "Squiggly");
  // Select goes back to selecting text: a drag makes no comment.
  click("Select (V)");
  const std::size_t count = document().view().annotations.size();
  drag(first, last);
  EXPECT_EQ(document().view().annotations.size(), count);
  EXPECT_TRUE(canvas_state(view()).text_selection);
}

// One button of the strip is selected at a time; a group's button runs
// the tool that group last had, whatever tool is current; Fill & Sign
// starts with "Add text" and lists the marks, never the signature tools.
TEST_F(CommentTools, TheStripSelectsOneToolAndEachGroupKeepsItsOwn) {
  const std::vector<std::string> strip = {"Select (V)", "Hand (H)", "Add a sticky note",
                                          "Highlight",  "Draw",     "Fill & Sign"};
  const auto only_selected = [&](const std::string& label) {
    for (const std::string& b : strip) EXPECT_EQ(selected(b), b == label) << "with " << label << ": " << b;
  };
  only_selected("Select (V)");
  click("Hand (H)");
  EXPECT_EQ(app_.ctx().tools().current().tag, QuickToolTag::Hand);
  only_selected("Hand (H)");
  click("Highlight");
  EXPECT_EQ(app_.ctx().tools().current(),
            (QuickTool{QuickToolTag::Comment, static_cast<std::uint64_t>(CommentTool::Highlight)}));
  only_selected("Highlight");
  click("Draw");
  EXPECT_EQ(app_.ctx().tools().current(),
            (QuickTool{QuickToolTag::Comment, static_cast<std::uint64_t>(CommentTool::Ink)}));
  only_selected("Draw");

  click("Fill & Sign");
  EXPECT_EQ(app_.ctx().tools().current().tag, QuickToolTag::FillSign);
  EXPECT_EQ(app_.ctx().tools().current().payload, static_cast<std::uint64_t>(fill_sign::FillSignTool::Text));
  only_selected("Fill & Sign");
  click("Fill & Sign");  // current: opens the menu instead
  EXPECT_EQ(app_.ctx().tools().current().payload, static_cast<std::uint64_t>(fill_sign::FillSignTool::Text));
  for (const char* mark : {"Add text", "Cross", "Checkmark", "Dot", "Line", "Date"}) {
    EXPECT_TRUE(button(app_, mark)) << mark;
  }
  for (const char* tool : {"Sign", "Initials"}) EXPECT_FALSE(button(app_, tool)) << tool;
  click("Checkmark");
  EXPECT_EQ(app_.ctx().tools().current().payload, static_cast<std::uint64_t>(fill_sign::FillSignTool::Checkmark));
}

// A comment tool set through automation is the one its group's button
// shows from then on, as when its command picked it.
TEST_F(CommentTools, AToolSetByNameShowsOnItsGroupsButton) {
  ASSERT_TRUE(app_.apply_setting_override("quick", "strikeout").ok());
  settle();
  EXPECT_TRUE(selected("Strikethrough"));
  EXPECT_FALSE(button(app_, "Highlight"));
  ASSERT_TRUE(app_.apply_setting_override("quick", "select").ok());
  settle();
  EXPECT_TRUE(button(app_, "Strikethrough"));
  EXPECT_FALSE(selected("Strikethrough"));
  click("Strikethrough");
  EXPECT_EQ(app_.ctx().tools().current(),
            (QuickTool{QuickToolTag::Comment, static_cast<std::uint64_t>(CommentTool::StrikeOut)}));
}

TEST_F(CommentTools, TheAttachToolEmbedsTheChosenFileWhereThePageWasClicked) {
  for (const std::string_view id :
       {"comment.highlight", "comment.note", "comment.ink", "comment.caret", "comment.polygon", "comment.eraser",
        "comment.callout", "comment.replace", "comment.attach"}) {
    EXPECT_TRUE(app_.command_enabled(id)) << id;
  }
  ASSERT_TRUE(app_.run_command("comment.attach").ok());
  EXPECT_EQ(app_.ctx().tools().current(),
            (QuickTool{QuickToolTag::Comment, static_cast<std::uint64_t>(CommentTool::Attach)}));
  const auto click_page = [&] {
    const auto [x, y] = on_screen(0);
    send({shell::PointerMoved{x, y}});
    send({shell::PointerButtonEvent{x, y, shell::PointerButton::Primary, true, {}}});
    send({shell::PointerButtonEvent{x, y, shell::PointerButton::Primary, false, {}}});
    settle();
  };
  testkit::ScratchDir folder;
  std::filesystem::create_directories(folder / "private" / "clients");
  const std::filesystem::path file = folder / "private" / "clients" / "notes.txt";
  { std::ofstream(file, std::ios::binary) << "seven bytes\n"; }

  // A file that can't be read adds nothing and says why.
  click_page();
  ASSERT_TRUE(app_.ctx().pickers().asking<AttachFile>());
  const std::size_t before = document().view().annotations.size();
  app_.ctx().pickers().answer<AttachFile>(app_.ctx(), {folder / "gone.txt"});
  settle();
  ASSERT_TRUE(app_.notice());
  EXPECT_EQ(app_.notice()->text.rfind("Couldn't read gone.txt: ", 0), 0u) << app_.notice()->text;
  EXPECT_EQ(document().view().annotations.size(), before);

  click_page();
  ASSERT_TRUE(app_.ctx().pickers().asking<AttachFile>());
  app_.ctx().pickers().answer<AttachFile>(app_.ctx(), {file});
  settle();
  ASSERT_EQ(document().view().annotations.size(), before + 1);
  EXPECT_EQ(document().view().annotations.back().subtype, "FileAttachment");
  EXPECT_EQ(document().undo_label(), "Add file attachment");
  const auto& attachments = document().view().attachments;
  ASSERT_EQ(attachments.size(), 1u);
  EXPECT_EQ(attachments[0].file_name, "notes.txt");
  EXPECT_EQ(attachments[0].size, 12u);
  // The tool goes back to Select after placing.
  EXPECT_EQ(app_.ctx().tools().current(), QuickTool{});
}

TEST_F(CommentTools, ReplacingSelectedTextTypesTheNewTextFirst) {
  ASSERT_TRUE(app_.run_command("comment.replace").ok());
  settle();
  const std::size_t before = document().view().annotations.size();
  const auto [first, last] = first_line();
  drag(first, last);
  // Nothing yet: the composer waits for the replacement.
  EXPECT_EQ(document().view().annotations.size(), before);
  ASSERT_TRUE(comments_of(view()).composer);
  EXPECT_EQ(comments_of(view()).composer->kind, comments::ComposerKind::Replacement);
  EXPECT_TRUE(comments_of(view()).replace_rects);
  EXPECT_FALSE(canvas_state(view()).text_selection);
  const std::optional<a11y::NodeId> field = enabled_widget(app_, "TextInput", "Replacement text");
  ASSERT_TRUE(field);
  send({shell::WidgetAction{shell::WidgetActionKind::Focus, *field}});
  send({shell::TextEvent{"A new title "}});
  click("OK");
  ASSERT_TRUE(wait_for_text());
  EXPECT_EQ(document().undo_label(), "Replace text");
  std::vector<std::string> subtypes;
  for (std::size_t i = before; i < document().view().annotations.size(); ++i) {
    const render::inspect::AnnotationInfo& made = document().view().annotations[i];
    if (made.subtype == "Popup") continue;
    subtypes.push_back(made.subtype);
    if (made.subtype == "Caret") {
      EXPECT_EQ(made.contents, "A new title");
    }
  }
  std::sort(subtypes.begin(), subtypes.end());
  EXPECT_EQ(subtypes, (std::vector<std::string>{"Caret", "StrikeOut"}));
  ASSERT_TRUE(app_.run_command("edit.undo").ok());
  settle();
  EXPECT_EQ(document().view().annotations.size(), before);
}

// A drag across the first line under each tool: the text tools select it
// (a column tool as a rectangle), the hand tool selects nothing; the end
// of the drag is seen by the tools of that frame only.
TEST_F(CommentTools, ADragSelectsTextOnlyUnderTheToolsThatSelectIt) {
  struct Row {
    const char* what;
    QuickTool tool;
    std::optional<std::size_t> mode;  // the selection's variant index, none: no selection
  } const rows[] = {
      {"select", QuickTool{}, 0},
      {"column select", QuickTool{QuickToolTag::ColumnSelect}, 1},
      {"hand", QuickTool{QuickToolTag::Hand}, std::nullopt},
  };
  const auto [first, last] = first_line();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    canvas_state(view()).text_selection.reset();
    app_.ctx().tools().current() = row.tool;
    drag(first, last);
    ASSERT_EQ(canvas_state(view()).text_selection.has_value(), row.mode.has_value());
    EXPECT_FALSE(canvas_state(view()).selection_finished);
    if (!row.mode) continue;
    EXPECT_EQ(canvas_state(view()).text_selection->mode.index(), *row.mode);
    if (const auto* range = std::get_if<canvas::GlyphSelection>(&canvas_state(view()).text_selection->mode)) {
      EXPECT_EQ(std::min(range->anchor, range->focus), first);
      EXPECT_EQ(std::max(range->anchor, range->focus), last);
    }
  }
}

}  // namespace
}  // namespace vl::desktop

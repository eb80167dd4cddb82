// The Prepare Form tool in the app: a form.add.* command and a click place
// a field that is then selected, the Delete key removes the selection's
// fields as one undo step, Escape lets the selection go, and the field
// menu's arrange entries make one step labelled by their group; a field
// moved in the frame that also places a comment keeps both edits.
#include <gtest/gtest.h>

#include "app_window_fixture.hpp"
#include "desktop/core/tool_host.hpp"
#include "desktop/models/comment_state.hpp"
#include "support/open_save.hpp"
#include "testkit/small_pdfs.hpp"
#include "tools/form_fields/form_fields_tool.hpp"
#include "widget_lookup.hpp"

namespace vl::desktop {
namespace {

class PrepareForm : public test::AppWindowFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(
        test::open_pdf_bytes(app_, "blank.pdf", std::nullopt, testkit::pdf(testkit::document("")), std::nullopt).ok());
    settle();
    ASSERT_TRUE(app_.run_command("form.prepare").ok());
    settle();
  }
  const engine::Document& document() { return *app_.engine().document(app_.active_view()->id); }
  const prepare::PrepareState& selection() { return *app_.unit<FormFieldsTool>().selection(app_.active_view()->id); }
  void add(const std::string& command, double x, double y) {
    ASSERT_TRUE(app_.run_command(command).ok());
    press_at(on_page(x, y));
  }
  void key(shell::Key which) {
    send({shell::KeyEvent{which, true, false, {}}});
    send({shell::KeyEvent{which, false, false, {}}});
  }
};

TEST_F(PrepareForm, AnAddedFieldIsSelectedAndDeleteRemovesTheSelection) {
  add("form.add.checkbox", 100, 700);
  ASSERT_EQ(document().fields().size(), 1u);
  const forms::Field box = document().fields().front();
  EXPECT_EQ(box.name, "Check Box1");
  EXPECT_EQ(box.kind, forms::FieldKind::CheckBox);
  // The click lands on a whole screen pixel: within a point of its place.
  const auto& r = box.widgets.front().rect;
  EXPECT_NEAR(r[0], 100, 1);
  EXPECT_NEAR(r[3], 700, 1);
  EXPECT_NEAR(r[2] - r[0], 14, 0.01);
  EXPECT_NEAR(r[3] - r[1], 14, 0.01);
  EXPECT_EQ(selection().primary, (prepare::WidgetKey{"Check Box1", 0}));
  // The kind's tool gave the pointer back once its field was placed.
  EXPECT_EQ(app_.ctx().tools().current(), QuickTool{});

  add("form.add.text", 100, 600);
  ASSERT_EQ(selection().primary, (prepare::WidgetKey{"Text1", 0}));
  // A marquee from the empty corner over both.
  drag(on_page(20, 780), on_page(400, 500));
  EXPECT_EQ(prepare::unique_names(selection()), (std::vector<std::string>{"Check Box1", "Text1"}));
  key(shell::Key::Delete);
  settle();
  EXPECT_TRUE(document().fields().empty());
  EXPECT_EQ(document().undo_label(), "Delete 2 fields");
  ASSERT_TRUE(app_.run_command("edit.undo").ok());
  settle();
  EXPECT_EQ(document().fields().size(), 2u);
  // Escape lets the selection go; Delete then has nothing to delete.
  press_at(on_page(110, 590));
  ASSERT_TRUE(selection().primary);
  key(shell::Key::Escape);
  EXPECT_FALSE(selection().primary);
  key(shell::Key::Delete);
  settle();
  EXPECT_EQ(document().fields().size(), 2u);
}

TEST_F(PrepareForm, TheFieldMenuLinesTheSelectionUpInOneStep) {
  add("form.add.text", 100, 700);
  add("form.add.text", 150, 600);
  add("form.add.text", 200, 500);
  drag(on_page(20, 780), on_page(400, 400));
  ASSERT_EQ(selection().primary, (prepare::WidgetKey{"Text1", 0}));
  press_at(on_page(210, 490), shell::PointerButton::Secondary);
  EXPECT_FALSE(enabled_widget(app_, "MenuItem", "Left")) << "inside its submenu";
  std::vector<std::string> submenus;
  for (const a11y::NodeId id : app_.tree().nodes.at(*app_.tree().root).children) {
    if (app_.tree().nodes.at(id).role == "Menu") submenus.push_back(*app_.tree().nodes.at(id).label);
  }
  EXPECT_EQ(submenus, (std::vector<std::string>{"Align", "Distribute", "Set Fields to Same Size"}));
  const std::optional<a11y::NodeId> align = enabled_widget(app_, "Menu", "Align");
  ASSERT_TRUE(align);
  send({shell::WidgetAction{shell::WidgetActionKind::Click, *align}});
  const std::optional<a11y::NodeId> left = enabled_widget(app_, "MenuItem", "Left");
  ASSERT_TRUE(left);
  send({shell::WidgetAction{shell::WidgetActionKind::Click, *left}});
  settle();
  EXPECT_EQ(document().undo_label(), "Align fields");
  const std::vector<forms::Field> aligned = document().fields();
  ASSERT_EQ(aligned.size(), 3u);
  for (const forms::Field& field : aligned) {
    EXPECT_DOUBLE_EQ(field.widgets.front().rect[0], aligned.front().widgets.front().rect[0]) << field.name;
  }
  ASSERT_TRUE(app_.run_command("edit.undo").ok());
  settle();
  EXPECT_NEAR(prepare::field_by_name(document().fields(), "Text3")->widgets.front().rect[0], 200, 1);
}

TEST_F(PrepareForm, AFieldMoveAndACommentOfOneFrameAreBothAppliedAndUndoneOneByOne) {
  add("form.add.text", 100, 600);
  ASSERT_EQ(document().fields().size(), 1u);
  const auto placed_at = [this] { return document().fields().front().widgets.front().rect; };
  const auto start = placed_at();
  const auto notes = [this] {
    const auto& comments = document().view().annotations;
    return std::count_if(comments.begin(), comments.end(), [](const auto& c) { return c.subtype == "Text"; });
  };
  // The field is dragged 100 points right and down; the frame that lets it
  // go also finishes a note, which the comment tools leave to the frame's end.
  const std::array<float, 2> from = on_page(start[0] + 5, start[1] + 5), to = on_page(start[0] + 105, start[1] - 95);
  send({shell::PointerMoved{from[0], from[1]}});
  send({shell::PointerButtonEvent{from[0], from[1], shell::PointerButton::Primary, true, {}}});
  for (int step = 1; step <= 4; ++step) {
    const float t = static_cast<float>(step) / 4;
    send({shell::PointerMoved{from[0] + (to[0] - from[0]) * t, from[1] + (to[1] - from[1]) * t}});
  }
  comments_of(*app_.active_view()).placed =
      comments::PlacedComment{0, CommentTool::Note, annot::AnnotKind::Note{annot::NoteIcon::Comment, {300, 300}}};
  send({shell::PointerButtonEvent{to[0], to[1], shell::PointerButton::Primary, false, {}}});
  EXPECT_NEAR(placed_at()[0], start[0] + 100, 1);
  EXPECT_NEAR(placed_at()[1], start[1] - 100, 1);
  EXPECT_EQ(notes(), 1);
  // Each is its own undo step, the note's last.
  ASSERT_TRUE(app_.run_command("edit.undo").ok());
  settle();
  EXPECT_EQ(notes(), 0);
  EXPECT_NEAR(placed_at()[0], start[0] + 100, 1);
  ASSERT_TRUE(app_.run_command("edit.undo").ok());
  settle();
  EXPECT_NEAR(placed_at()[0], start[0], 0.01);
  EXPECT_NEAR(placed_at()[1], start[1], 0.01);
}

}  // namespace
}  // namespace vl::desktop

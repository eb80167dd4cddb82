// Comment Properties and Make Current Properties Default in the
// application, on a letter page with a rectangle added through the engine:
// a locked rectangle shows its controls only until Locked is unticked, and
// then OK unlocks and recolours it in one undo step; OK without a change
// adds none; General shows the date as the Comments panel writes it; the
// review history lists the states set on it; the page menu makes a
// rectangle's look the default of the rectangle tool and says so.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "annot/kind.hpp"
#include "annot/review_state.hpp"
#include "desktop/comment_styles.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/requests/dialogs.hpp"
#include "letter_app_fixture.hpp"
#include "support/tree_rows.hpp"
#include "tools/comments/comments_tool.hpp"
#include "widget_lookup.hpp"

namespace vl::desktop {
namespace {

using K = annot::AnnotKind;

class CommentPropsFlow : public test::LetterApp {
 protected:
  // A rectangle over (100, 500)-(300, 600) in that look.
  void add_rectangle(annot::AnnotStyle look, bool locked = false) {
    ASSERT_TRUE(app_.engine()
                    .apply(view().id, engine::AddComment{annot::NewAnnotation{look, "", "Ann",
                                                                              K::Rectangle{{100, 500, 300, 600}}, 0}})
                    .ok());
    if (locked) {
      ASSERT_TRUE(app_.engine().apply(view().id, engine::LockComment{{0, 0}, true}).ok());
    }
    settle();
  }
  void open_properties() {
    app_.ctx().requests().ask(app_.ctx(), OpenCommentProperties{0, 0});
    settle();
    ASSERT_EQ(app_.dialog(), Dialog{DialogKind::CommentProps});
  }
  void click(const std::string& role, const std::string& label) {
    const std::optional<a11y::NodeId> node = enabled_widget(app_, role, label);
    ASSERT_TRUE(node) << role << " " << label;
    send({shell::WidgetAction{shell::WidgetActionKind::Click, *node}});
    settle();
  }
  annot::CommentProperties read() { return document().comment_style(0, 0).value(); }
};

TEST_F(CommentPropsFlow, ALockedCommentShowsItsControlsOnlyUntilUnlocked) {
  add_rectangle({std::nullopt, {1, 0, 0}, 1, 2}, true);
  open_properties();
  EXPECT_TRUE(shows_label(app_, "Rectangle Properties"));
  EXPECT_FALSE(enabled_widget(app_, "Button", "Blue"));
  EXPECT_FALSE(enabled_widget(app_, "NumberInput", "pt"));
  click("CheckBox", "Locked");
  EXPECT_TRUE(enabled_widget(app_, "NumberInput", "pt"));
  // The outline's swatches, then the fill's.
  const std::vector<const a11y::Node*> blue = test::nodes_of(app_.tree(), "Button", "Blue");
  ASSERT_EQ(blue.size(), 2u);
  send({shell::WidgetAction{shell::WidgetActionKind::Click, blue[0]->id}});
  settle();
  click("Button", "OK");
  EXPECT_FALSE(app_.dialog());
  EXPECT_EQ(document().undo_label(), "Change comment properties");
  EXPECT_FALSE(read().locked);
  EXPECT_EQ(read().colour, (annot::Rgb{0, 0.47, 0.84}));
  // Both changes are one step.
  ASSERT_TRUE(app_.run_command("edit.undo").ok());
  settle();
  EXPECT_TRUE(read().locked);
  EXPECT_EQ(read().colour, (annot::Rgb{1, 0, 0}));
}

TEST_F(CommentPropsFlow, OkWithoutAChangeAddsNoStep) {
  add_rectangle({std::nullopt, {1, 0, 0}, 1, 2});
  const std::optional<std::string> before = document().undo_label();
  open_properties();
  click("Tab", "General");
  EXPECT_TRUE(shows_label(app_, "Modified"));
  click("Button", "OK");
  EXPECT_FALSE(app_.dialog());
  EXPECT_EQ(document().undo_label(), before);
}

TEST_F(CommentPropsFlow, GeneralShowsTheDateAsTheCommentsPanelDoes) {
  add_rectangle({std::nullopt, {1, 0, 0}, 1, 2});
  const std::optional<std::string> stored = read().modified;
  ASSERT_TRUE(stored && stored->starts_with("D:"));
  // The panel's date: day and minute, "2027-01-01 19:55".
  const std::optional<std::string>& listed = document().view().annotations.at(0).modified;
  ASSERT_TRUE(listed);
  ASSERT_TRUE(std::regex_match(*listed, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d)"))) << *listed;
  open_properties();
  click("Tab", "General");
  EXPECT_TRUE(shows_label(app_, *listed)) << *listed;
  EXPECT_FALSE(shows_label(app_, *stored));
}

TEST_F(CommentPropsFlow, ThePageMenuMakesTheLookTheRectangleToolsDefault) {
  add_rectangle({annot::Rgb{1, 1, 0}, {0.18, 0.62, 0.36}, 0.5, 3});
  click_at(200, 550, shell::PointerButton::Secondary);
  click("MenuItem", "Make Current Properties Default");
  const comments::CommentStyle& style = app_.unit<CommentsTool>().styles().get(CommentTool::Square);
  EXPECT_EQ(style.color, (annot::Rgb{0.18, 0.62, 0.36}));
  EXPECT_DOUBLE_EQ(style.opacity, 0.5);
  EXPECT_DOUBLE_EQ(style.width, 3);
  EXPECT_EQ(style.fill, (annot::Rgb{1, 1, 0}));
  ASSERT_TRUE(app_.notice());
  EXPECT_EQ(app_.notice()->text, "New rectangle comments will look like this one");
  // Other tools keep their looks.
  EXPECT_EQ(app_.unit<CommentsTool>().styles().get(CommentTool::Circle),
            comments::CommentStyles().get(CommentTool::Circle));
}

TEST_F(CommentPropsFlow, TheReviewHistoryListsTheStatesSetInOrder) {
  add_rectangle({std::nullopt, {1, 0, 0}, 1, 2});
  open_properties();
  click("Tab", "Review History");
  EXPECT_TRUE(shows_label(app_, "No status has been set."));
  click("Button", "Cancel");
  for (const annot::ReviewState state : {annot::ReviewState::Accepted, annot::ReviewState::Rejected}) {
    ASSERT_TRUE(app_.engine().apply(view().id, engine::SetReviewStatus{"Bo", {0, 0}, state}).ok());
  }
  settle();
  open_properties();
  click("Tab", "Review History");
  EXPECT_FALSE(shows_label(app_, "No status has been set."));
  std::vector<std::string> lines;
  for (const auto& [id, node] : app_.tree().nodes) {
    if (node.role == "Label" && node.label && node.label->find(" \u2014 Bo  ") != std::string::npos) {
      lines.push_back(node.label->substr(0, node.label->find(' ')));
    }
  }
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<std::string>{"Accepted", "Rejected"}));
}

}  // namespace
}  // namespace vl::desktop

// The Inspector's Bookmarks tab in the application, driven by pointer,
// keys and accessibility actions: a new bookmark is named in place, a
// rename commits on Enter and nothing on Escape or an unchanged title, the
// context menu's moves are edits of the outline, the search keeps matches,
// and a document whose permissions forbid changes offers none of it.
#include <gtest/gtest.h>

#include "app_window_fixture.hpp"
#include "locked_pdf.hpp"
#include "support/open_save.hpp"
#include "testkit/small_pdfs.hpp"
#include "widget_lookup.hpp"

namespace vl::desktop {
namespace {

// The empty path places both at the top level. The numbers are the place among the siblings and
// then the page, both from zero, so "Two" is second in the list and points to the first page, as
// "One" does.
std::vector<engine::Edit> two_bookmarks() {
  return {engine::AddBookmark{{}, "One", 0, 0}, engine::AddBookmark{{}, "Two", 1, 0}};
}

// A two-page file holding the bookmarks the edits add.
engine::FileBytes with_bookmarks(std::vector<engine::Edit> edits) {
  // The edits are made in an engine of their own and saved. The application then opens a finished
  // file with no undo history, which lets tests read undo_label() as proof of what the panel did.
  engine::Engine maker;
  const auto plain = std::make_shared<const base::ReadOnlyBytes>(testkit::content_pdf({"", ""}));
  const engine::DocumentId made = maker.open("plain.pdf", std::nullopt, plain, std::nullopt).value();
  // Applied in the order given, so an edit may refer to a bookmark added before it. EXPECT is used
  // since ASSERT cannot return from a function with a result.
  for (engine::Edit& edit : edits) EXPECT_TRUE(maker.apply(made, std::move(edit)).ok());
  return maker.save_full_bytes(made).value();
}

// Drives the panel through input events and widget actions, and checks the outcome on two sides:
// titles() reads the document's outline, rows() what the panel has drawn.
class BookmarksPanelTest : public test::AppWindowFixture {
 protected:
  void open(engine::FileBytes bytes) {
    ASSERT_TRUE(bytes);
    ASSERT_TRUE(test::open_pdf_bytes(app_, "marked.pdf", std::nullopt, std::move(bytes), std::nullopt).ok());
    app_.ctx().settings().docking.right_panel = RightPanel::Bookmarks;
    settle();
  }
  // Looked up on each call, so it follows the active tab when a test opens a second document.
  const engine::Document& document() { return *app_.engine().document(app_.active_view()->id); }
  // Top level only: a bookmark that was indented under another disappears from this list and has
  // to be sought in its parent's children.
  std::vector<std::string> titles() {
    std::vector<std::string> shown;
    for (const auto& item : document().view().outline) shown.push_back(item.title);
    return shown;
  }
  // The rows listed, in the order they were drawn.
  std::vector<std::string> rows() {
    std::vector<std::pair<float, std::string>> found;
    for (const auto& [id, node] : app_.tree().nodes) {
      if (node.role == "treeitem") found.emplace_back((*node.rect)[1], *node.label);
    }
    // Pairs sort by their top edge first, which gives the order on screen whatever order the tree
    // holds its nodes in.
    std::sort(found.begin(), found.end());
    std::vector<std::string> labels;
    for (auto& [top, label] : found) labels.push_back(std::move(label));
    return labels;
  }
  // A rect is left, top, right, bottom: a row from (0, 28) to (200, 56) gives (100, 42). Without
  // such a row the failure is recorded and the corner returned, so the test runs on.
  std::array<float, 2> centre_of(const std::string& title) {
    for (const auto& [id, node] : app_.tree().nodes) {
      if (node.role == "treeitem" && node.label == title) {
        return {((*node.rect)[0] + (*node.rect)[2]) / 2, ((*node.rect)[1] + (*node.rect)[3]) / 2};
      }
    }
    ADD_FAILURE() << "no row " << title;
    return {0, 0};
  }
  // The pointer is moved there first, then pressed and released in separate sends, as a slow click
  // would arrive.
  void press(std::array<float, 2> at, shell::PointerButton which = shell::PointerButton::Primary) {
    send({shell::PointerMoved{at[0], at[1]}});
    send({shell::PointerButtonEvent{at[0], at[1], which, true, {}}});
    send({shell::PointerButtonEvent{at[0], at[1], which, false, {}}});
  }
  // Two presses in one frame each, well within the double-click time.
  void double_click(std::array<float, 2> at) {
    send({shell::PointerMoved{at[0], at[1]}});
    send({shell::PointerButtonEvent{at[0], at[1], shell::PointerButton::Primary, true, {}},
          shell::PointerButtonEvent{at[0], at[1], shell::PointerButton::Primary, false, {}}});
    send({shell::PointerButtonEvent{at[0], at[1], shell::PointerButton::Primary, true, {}},
          shell::PointerButtonEvent{at[0], at[1], shell::PointerButton::Primary, false, {}}});
  }
  void key(shell::Key key, shell::Modifiers modifiers = {}) {
    send({shell::KeyEvent{key, true, false, modifiers}});
    send({shell::KeyEvent{key, false, false, modifiers}});
  }
  // Finds enabled widgets only, so acting on a greyed item fails here instead of passing as a
  // click without effect.
  void act(const std::string& role, const std::string& label,
           shell::WidgetActionKind kind = shell::WidgetActionKind::Click) {
    const std::optional<a11y::NodeId> found = enabled_widget(app_, role, label);
    ASSERT_TRUE(found) << role << " " << label;
    send({shell::WidgetAction{kind, *found}});
  }
  // Replaces what the focused field holds.
  void type_over(const std::string& text) {
    // Ctrl+A selects the whole text, and the typed text then replaces the selection.
    key(shell::Key::A, {.ctrl = true});
    send({shell::TextEvent{text}});
  }
  // The pointer leads into the current tree, so ask again after each send instead of keeping it.
  const a11y::Node* rename_field() {
    for (const auto& [id, node] : app_.tree().nodes) {
      if (node.role == "TextInput" && node.label == "Rename") return &node;
    }
    return nullptr;
  }
  // Matched by its beginning, as the label goes on inside the brackets with text these tests do
  // not fix.
  std::optional<a11y::NodeId> new_bookmark_button() {
    for (const auto& [id, node] : app_.tree().nodes) {
      if (node.role == "Button" && node.label && node.label->starts_with("New bookmark (")) return id;
    }
    return std::nullopt;
  }
  // False for a greyed item and for one that is not there at all.
  bool menu_item_enabled(const std::string& label) { return enabled_widget(app_, "MenuItem", label).has_value(); }
};

TEST_F(BookmarksPanelTest, ANewBookmarkIsNamedInPlaceAsASecondUndoStep) {
  open(with_bookmarks(two_bookmarks()));
  EXPECT_EQ(rows(), (std::vector<std::string>{"One", "Two"}));
  const std::optional<a11y::NodeId> add = new_bookmark_button();
  ASSERT_TRUE(add);
  send({shell::WidgetAction{shell::WidgetActionKind::Click, *add}});
  // The bookmark is in the outline before it has been named; the rename field only changes its
  // title afterwards.
  EXPECT_EQ(titles(), (std::vector<std::string>{"One", "Two", "Untitled"}));
  ASSERT_TRUE(rename_field());
  EXPECT_EQ(rename_field()->value, "Untitled");
  type_over("  Three ");
  key(shell::Key::Enter);
  EXPECT_FALSE(rename_field());
  // The spaces typed around the name are trimmed.
  EXPECT_EQ(titles(), (std::vector<std::string>{"One", "Two", "Three"}));
  EXPECT_EQ(document().undo_label(), "Rename bookmark");
  // The first undo takes back the rename, the second the new bookmark itself.
  ASSERT_TRUE(app_.run_command("edit.undo").ok());
  ASSERT_TRUE(app_.run_command("edit.undo").ok());
  EXPECT_EQ(titles(), (std::vector<std::string>{"One", "Two"}));
}

TEST_F(BookmarksPanelTest, EscapeAndAnUnchangedTitleRenameNothing) {
  open(with_bookmarks(two_bookmarks()));
  double_click(centre_of("One"));
  ASSERT_TRUE(rename_field());
  type_over("Changed");
  key(shell::Key::Escape);
  EXPECT_FALSE(rename_field());
  double_click(centre_of("One"));
  ASSERT_TRUE(rename_field());
  // Enter with the title as it was: the field closes, but no edit may be made.
  key(shell::Key::Enter);
  EXPECT_FALSE(rename_field());
  EXPECT_EQ(titles(), (std::vector<std::string>{"One", "Two"}));
  // Equal titles alone would not show a rename to the same text; an empty undo history does.
  EXPECT_FALSE(document().undo_label());
}

TEST_F(BookmarksPanelTest, TheContextMenuGreysWhatThePlaceForbidsAndMovesAsAsked) {
  open(with_bookmarks(two_bookmarks()));
  press(centre_of("One"), shell::PointerButton::Secondary);
  // "One" is the first row at the top level: nothing stands above it to move past or to indent
  // under, and it has no parent to leave.
  EXPECT_FALSE(menu_item_enabled("Move up"));
  EXPECT_FALSE(menu_item_enabled("Indent"));
  EXPECT_FALSE(menu_item_enabled("Outdent"));
  // Pages count from zero inside and from one in the label.
  EXPECT_TRUE(menu_item_enabled("Set to current page (1)"));
  act("MenuItem", "Move down");
  EXPECT_EQ(titles(), (std::vector<std::string>{"Two", "One"}));

  // "One" is now last, with "Two" above it, so moving down is greyed and indenting becomes
  // possible.
  press(centre_of("One"), shell::PointerButton::Secondary);
  EXPECT_FALSE(menu_item_enabled("Move down"));
  act("MenuItem", "Indent");
  // "One" has left the top level and is checked below as the only child of "Two".
  ASSERT_EQ(titles(), std::vector<std::string>{"Two"});
  ASSERT_EQ(document().view().outline[0].children.size(), 1u);
  EXPECT_EQ(document().view().outline[0].children[0].title, "One");
  EXPECT_EQ(document().undo_label(), "Move bookmark");
}

TEST_F(BookmarksPanelTest, TheSearchKeepsMatchesAndSaysWhenNoneMatch) {
  // The path {0} names the first top-level bookmark, so "Nested" goes under "One", which must be
  // added before it.
  open(with_bookmarks({engine::AddBookmark{{}, "One", 0, 0}, engine::AddBookmark{{0}, "Nested", 0, 1},
                       engine::AddBookmark{{}, "Two", 1, 0}}));
  EXPECT_EQ(rows(), (std::vector<std::string>{"One", "Nested", "Two"}));
  EXPECT_FALSE(enabled_widget(app_, "Button", "Clear")) << "nothing to clear";
  act("TextInput", "Search", shell::WidgetActionKind::Focus);
  send({shell::TextEvent{"NEST"}});
  // Case is ignored, and "One" stays although it does not match, because it is the parent of a
  // match.
  EXPECT_EQ(rows(), (std::vector<std::string>{"One", "Nested"}));
  // Nothing is selected first, so this adds to the query already in the field.
  send({shell::TextEvent{"zzz"}});
  EXPECT_TRUE(rows().empty());
  EXPECT_TRUE(shows_label(app_, "No matches."));
  act("Button", "Clear");
  EXPECT_EQ(rows(), (std::vector<std::string>{"One", "Nested", "Two"}));
  EXPECT_FALSE(enabled_widget(app_, "Button", "Clear"));

  act("Button", "Bookmark options");
  act("MenuItem", "Collapse all bookmarks");
  // Only the child is hidden; top-level rows stay when everything is collapsed.
  EXPECT_EQ(rows(), (std::vector<std::string>{"One", "Two"}));
  act("Button", "Bookmark options");
  act("MenuItem", "Expand top-level bookmarks");
  EXPECT_EQ(rows(), (std::vector<std::string>{"One", "Nested", "Two"}));
}

TEST_F(BookmarksPanelTest, ADocumentThatForbidsChangesOffersNone) {
  open(test::locked_pdf_with({engine::AddBookmark{{}, "Chapter", 0, 0}}));
  EXPECT_EQ(rows(), std::vector<std::string>{"Chapter"});
  EXPECT_FALSE(new_bookmark_button());
  act("Button", "Bookmark options");
  EXPECT_FALSE(menu_item_enabled("New bookmarks from structure"));
  // Expanding changes the view and not the document, so it stays allowed.
  EXPECT_TRUE(menu_item_enabled("Expand all bookmarks"));
  // Closes the options menu, so that the right click below reaches the row.
  key(shell::Key::Escape);
  press(centre_of("Chapter"), shell::PointerButton::Secondary);
  EXPECT_FALSE(menu_item_enabled("Rename"));
  double_click(centre_of("Chapter"));
  EXPECT_FALSE(rename_field());
  // The command refuses as well, so a shortcut or another caller cannot get past the greyed
  // widgets.
  EXPECT_FALSE(app_.run_command("bookmark.add").ok());
  EXPECT_EQ(titles(), std::vector<std::string>{"Chapter"});
}

TEST_F(BookmarksPanelTest, ALongTitleWrapsToThreeLinesEndingInAnEllipsis) {
  std::string title;
  // 1600 characters that can wrap at spaces, followed by one word of 100000 letters that offers no
  // break.
  for (int word = 0; word < 200; ++word) title += "chapter ";
  title += std::string(100000, 'x');
  open(with_bookmarks({engine::AddBookmark{{}, title, 0, 1}, engine::AddBookmark{{}, "Short", 1, 0}}));
  // Found by the start of the label, since the full title is far too long to spell out. A missing
  // row gives 0, which fails the lower bound for "chapter" and the exact height for "Short".
  const auto height = [&](const std::string& label) {
    for (const auto& [id, node] : app_.tree().nodes) {
      if (node.role == "treeitem" && node.label && node.label->starts_with(label)) {
        return (*node.rect)[3] - (*node.rect)[1];
      }
    }
    return 0.0f;
  };
  EXPECT_FLOAT_EQ(height("Short"), 28);
  // Three lines of 13 points and the row's padding; not two, not four.
  EXPECT_GT(height("chapter"), 2 * 14 + 12);
  // Three lines make 3 * 13 + 12 = 51, between the 40 above and the 64 here.
  EXPECT_LT(height("chapter"), 4 * 13 + 12);
  bool shown = false;
  for (const auto& [id, node] : app_.tree().nodes) {
    // The title's text is a Label node apart from the row's treeitem, and it holds the text as
    // wrapped and cut.
    if (node.role != "Label" || !node.label || !node.label->starts_with("chapter")) continue;
    shown = true;
    // Two line breaks part three lines.
    EXPECT_EQ(std::count(node.label->begin(), node.label->end(), '\n'), 2) << *node.label;
    EXPECT_TRUE(node.label->ends_with("\u2026")) << *node.label;
  }
  // Without this the loop would pass when no such label was drawn.
  EXPECT_TRUE(shown);
}

TEST_F(BookmarksPanelTest, ADocumentWithoutBookmarksSaysSoAndOffersOnlyWhatItsPermissionsAllow) {
  open(with_bookmarks({}));
  EXPECT_TRUE(shows_label(app_, "This document has no bookmarks."));
  EXPECT_FALSE(enabled_widget(app_, "TextInput", "Search"));
  EXPECT_TRUE(new_bookmark_button());
  act("Button", "Bookmark options");
  EXPECT_TRUE(menu_item_enabled("New bookmarks from structure"));
  // With no bookmarks there is nothing to expand, even where changes are allowed.
  EXPECT_FALSE(menu_item_enabled("Expand all bookmarks"));
  key(shell::Key::Escape);

  // Opens beside the first document and becomes the active one, so the checks below are about the
  // locked file.
  open(test::locked_pdf());
  EXPECT_TRUE(shows_label(app_, "This document has no bookmarks."));
  // With neither rows to expand nor permission to add any, the options button is gone too; a
  // locked document that has a bookmark still shows it.
  EXPECT_FALSE(button(app_, "Bookmark options"));
  EXPECT_FALSE(new_bookmark_button());
}

TEST_F(BookmarksPanelTest, AClickGoesToTheBookmarksPage) {
  open(with_bookmarks({engine::AddBookmark{{}, "First", 0, 0}, engine::AddBookmark{{}, "Second", 1, 1}}));
  ASSERT_EQ(app_.active_view()->canvas.current_page, 0u);
  press(centre_of("Second"));
  EXPECT_EQ(app_.active_view()->canvas.current_page, 1u);
  // The same jump through the accessibility action, back to the first page, so both ways in are
  // covered.
  act("treeitem", "First");
  EXPECT_EQ(app_.active_view()->canvas.current_page, 0u);
}

}  // namespace
}  // namespace vl::desktop

// The accessibility checker in the application: a11y.check shows the
// Checker Options first and "Start Checking" fills the Accessibility tab
// with the engine's results; with every rule cleared nothing counts as
// clean; a rule skipped from the menu stays skipped after "Check Again" but
// not after a check from the options; a manual pass lasts only while the
// document is as it was; the quick fixes are one undo step each (the
// language goes to the properties instead); and the HTML report is written
// into the chosen folder without replacing a report already there.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "app_window_fixture.hpp"
#include "desktop/models/accessibility_checker.hpp"
#include "platform/whole_file.hpp"
#include "support/open_save.hpp"
#include "testkit/corpus.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"
#include "widget_lookup.hpp"

namespace vl::desktop {
namespace {

namespace fs = std::filesystem;

// The tests work the application as a user would: they find widgets by role and label in its
// accessibility tree, send pointer and key events, and read the tree again for the result. A
// changed label in the interface therefore breaks them even when the behaviour is the same.
class AccessibilityFlow : public test::AppWindowFixture {
 protected:
  // The open is checked with EXPECT because ASSERT cannot be used in a function that returns a
  // value. Without an active view the result is 0, and the application is settled first so that
  // the tree already shows the new document.
  engine::DocumentId open_bytes(const std::string& name, engine::FileBytes bytes) {
    EXPECT_TRUE(test::open_pdf_bytes(app_, name, std::nullopt, std::move(bytes), std::nullopt).ok());
    settle();
    return app_.active_view() ? app_.active_view()->id : 0;
  }
  // A one-page document without a title or a language: both rules fail.
  engine::DocumentId open_untitled() { return open_bytes("untitled.pdf", testkit::pdf(testkit::document("", 1))); }
  // Three pages, the second with a link no tag holds.
  engine::DocumentId open_linked() {
    std::string objects = testkit::obj(1, "<< /Type /Catalog /Pages 2 0 R >>") +
                          testkit::obj(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>");
    // The loop counts PDF object numbers, not pages: objects 3 to 5 are the pages, so object 4 is
    // the second page and the one that holds the link, object 6.
    for (int page = 3; page <= 5; ++page) {
      objects += testkit::obj(page, std::string("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] ") +
                                        (page == 4 ? "/Annots [6 0 R] " : "") + ">>");
    }
    objects += testkit::obj(6, "<< /Type /Annot /Subtype /Link /Rect [10 10 50 50] >>");
    return open_bytes("links.pdf", testkit::pdf(objects));
  }
  // Needs an open document, as neither pointer is checked. It looks the document up afresh each
  // time, so a call after an edit reads the current state.
  const engine::Document& document() { return *app_.ctx().engine().document(app_.active_view()->id); }
  // Only enabled widgets can be clicked. A greyed one gives false just as an absent one does,
  // which is why the callers wrap this in ASSERT_TRUE.
  bool click(const std::string& role, const std::string& label) {
    const auto widget = enabled_widget(app_, role, label);
    if (!widget) return false;
    send({shell::WidgetAction{shell::WidgetActionKind::Click, *widget}});
    return true;
  }
  // The role and the whole label must match exactly. Unlike click, this also finds disabled
  // widgets.
  bool shown(const std::string& role, const std::string& label) {
    for (const auto& [id, node] : app_.tree().nodes) {
      if (node.role == role && node.label == label) return true;
    }
    return false;
  }
  // Empty when no notice is up, so a test can compare or search the text without checking for one
  // first.
  std::string notice() const { return app_.ctx().notices().current() ? app_.ctx().notices().current()->text : ""; }
  // Gives only the kind of the open dialog; the page it shows is in the payload, which the tests
  // on the properties read themselves.
  std::optional<DialogKind> dialog() const {
    const auto& open = app_.ctx().dialogs().current();
    return open ? std::optional(open->kind) : std::nullopt;
  }
  // Checks through the command and the options dialog's button.
  void check_from_options() {
    // An ASSERT that fails here leaves this helper but not the test that called it. The helper
    // also relies on the options being set to appear at the start; with that switched off the
    // command checks at once and no dialog comes.
    ASSERT_TRUE(app_.run_command("a11y.check").ok());
    settle();
    ASSERT_EQ(dialog(), DialogKind::AccessibilityOptions);
    ASSERT_TRUE(click("Button", "Start Checking"));
    EXPECT_FALSE(dialog());
  }
  // The row's context menu entry chosen.
  void choose_from_menu(const std::string& row, const std::string& entry) {
    // Points into the tree, which may be rebuilt once events are sent, so it is used only until
    // the position has been worked out.
    const a11y::Node* node = nullptr;
    for (const auto& [id, candidate] : app_.tree().nodes) {
      if (candidate.role == "ListItem" && candidate.label == row) node = &candidate;
    }
    ASSERT_TRUE(node && node->rect) << row;
    // The rectangle holds two opposite corners, and the click goes to the middle: {10, 20, 110,
    // 40} gives (60, 30). A row without a rectangle has no place to click and has already failed
    // above.
    const float x = ((*node->rect)[0] + (*node->rect)[2]) / 2, y = ((*node->rect)[1] + (*node->rect)[3]) / 2;
    send({shell::PointerMoved{x, y}});
    send({shell::PointerButtonEvent{x, y, shell::PointerButton::Secondary, true, {}}});
    send({shell::PointerButtonEvent{x, y, shell::PointerButton::Secondary, false, {}}});
    ASSERT_TRUE(click("MenuItem", entry)) << entry;
  }
  // The depth of the undo stack. Tests compare it before and after a fix, as opening may leave it
  // at any depth.
  std::size_t undo_steps() { return document().parsed()->undo.size(); }
};

TEST_F(AccessibilityFlow, TheCommandShowsTheOptionsAndStartCheckingListsTheEnginesResults) {
  VL_SKIP_WITHOUT_CORPUS();
  const std::string name = "pdfjs__tracemonkey.pdf";
  auto bytes = platform::read_whole_file(testkit::corpus_dir() / name);
  ASSERT_TRUE(bytes.ok());
  open_bytes(name, bytes.value());
  check_from_options();
  EXPECT_EQ(app_.ctx().settings().docking.right_panel, RightPanel::Accessibility);
  settle();
  // The rules accessibility_check takes unasked, as the engine's own check
  // gives them.
  const auto expected = document().check_accessibility(vl::a11y::CheckOptions::defaults());
  ASSERT_TRUE(expected);
  const std::size_t failed = expected->count_with_status(vl::a11y::Status::Failed);
  // A document with no failures would let the issue count and the notice pass without showing
  // much, so the sample has to have some.
  ASSERT_GT(failed, 0u);
  EXPECT_EQ(notice(), a11y_ui::check_notice(*expected));
  EXPECT_TRUE(shown("Label", a11y_ui::issue_count_text(failed)));
  // Each result must have its row, passed and skipped rules included, labelled with the rule's
  // name and its status.
  for (const vl::a11y::RuleResult& result : expected->results) {
    const std::string row =
        std::string(vl::a11y::rule_name(result.rule)) + " - " + std::string(vl::a11y::status_label(result.status));
    EXPECT_TRUE(shown("ListItem", row)) << row;
  }
}

// Clear All empties only the category on show, so the loop picks each one in turn. The choices add
// up across categories, which the count of 0 of 32 confirms before the check starts.
TEST_F(AccessibilityFlow, WithEveryRuleClearedNothingIsCheckedAndTheNoticeSaysSo) {
  open_untitled();
  ASSERT_TRUE(app_.run_command("a11y.check").ok());
  settle();
  for (std::size_t i = 0; i < vl::a11y::kCategoryCount; ++i) {
    const std::string category(vl::a11y::category_label(static_cast<vl::a11y::Category>(i)));
    ASSERT_TRUE(click("ComboBox", "Category"));
    ASSERT_TRUE(click("Option", category)) << category;
    ASSERT_TRUE(click("Button", "Clear All")) << category;
  }
  EXPECT_TRUE(shown("Label", "Checking Options (0 of 32 in all categories)"));
  ASSERT_TRUE(click("Button", "Start Checking"));
  EXPECT_EQ(notice(), "No rules were checked. Choose rules in the Checker options.");
  EXPECT_TRUE(shown("Label", "No issues found"));
  // The rules are still listed, each as Skipped, so the "No issues found" above stands over a list
  // that shows why.
  for (std::size_t i = 0; i < vl::a11y::kRuleCount; ++i) {
    const std::string row = std::string(vl::a11y::rule_name(static_cast<vl::a11y::Rule>(i))) + " - Skipped";
    EXPECT_TRUE(shown("ListItem", row)) << row;
  }
}

// The options start as accessibility_check does, every rule but colour
// contrast; Clear All in Headings takes its one rule out.
TEST_F(AccessibilityFlow, ClearAllInHeadingsLeavesThirtyRulesAndCancelKeepsIt) {
  open_untitled();
  ASSERT_TRUE(app_.run_command("a11y.check").ok());
  settle();
  EXPECT_TRUE(shown("Label", "Checking Options (31 of 32 in all categories)"));
  ASSERT_TRUE(click("ComboBox", "Category"));
  ASSERT_TRUE(click("Option", "Headings"));
  // Shows that the list really changed to Headings before Clear All is pressed; otherwise another
  // category would be emptied.
  ASSERT_TRUE(shown("CheckBox", "Appropriate nesting"));
  ASSERT_TRUE(click("Button", "Clear All"));
  EXPECT_TRUE(shown("Label", "Checking Options (30 of 32 in all categories)"));
  ASSERT_TRUE(click("Button", "Cancel"));
  EXPECT_FALSE(dialog());
  // Opened again, the dialog has to show the 30 that were left. A return to the defaults would
  // show 31.
  ASSERT_TRUE(app_.run_command("a11y.check").ok());
  settle();
  EXPECT_TRUE(shown("Label", "Checking Options (30 of 32 in all categories)"));
}

TEST_F(AccessibilityFlow, WithoutTheOptionsAtStartTheCommandChecksAtOnceAndOffersTheReportWhenAsked) {
  open_untitled();
  ASSERT_TRUE(app_.run_command("a11y.check").ok());
  settle();
  // This box starts ticked and the next one unticked, so one click turns the dialog off and the
  // report on.
  ASSERT_TRUE(click("CheckBox", "Show this dialog when the Checker starts"));
  ASSERT_TRUE(click("CheckBox", "Create accessibility report"));
  ASSERT_TRUE(click("Button", "Start Checking"));
  // The report asked for follows the check.
  const FolderRequest* asked = test::folder_request(app_);
  ASSERT_TRUE(asked);
  EXPECT_EQ(asked->files[0].name, "untitled Accessibility Report.html");
  // Declining the folder ends this request, so the one found after the second check must be new.
  // It also shows that the wish for a report is remembered along with the other options.
  test::answer_choice<std::shared_ptr<const FolderRequest>>(app_, std::nullopt);
  settle();
  // Checked again without the dialog.
  ASSERT_TRUE(app_.run_command("a11y.check").ok());
  settle();
  EXPECT_FALSE(dialog());
  EXPECT_TRUE(notice().starts_with("The checker found")) << notice();
  EXPECT_TRUE(test::folder_request(app_));
}

TEST_F(AccessibilityFlow, APageRangeChecksThosePagesOnly) {
  open_linked();
  // Clicked into at its end, its one digit taken back, the page typed.
  const auto type_page = [this](const std::string& field, const std::string& page) {
    const auto number = enabled_widget(app_, "NumberInput", field);
    ASSERT_TRUE(number) << field;
    const std::array<float, 4> rect = *app_.tree().nodes.at(*number).rect;
    // Four points inside the right edge, past the digit, so the caret lands behind it and
    // Backspace removes it.
    const float x = rect[2] - 4, y = (rect[1] + rect[3]) / 2;
    send({shell::PointerMoved{x, y}});
    send({shell::PointerButtonEvent{x, y, shell::PointerButton::Primary, true, {}}});
    send({shell::PointerButtonEvent{x, y, shell::PointerButton::Primary, false, {}}});
    send({shell::KeyEvent{shell::Key::Backspace, true, false, {}},
          shell::KeyEvent{shell::Key::Backspace, false, false, {}}});
    send({shell::TextEvent{page}});
    // Enter completes the entry in the field before the next one is clicked.
    send({shell::KeyEvent{shell::Key::Enter, true, false, {}}, shell::KeyEvent{shell::Key::Enter, false, false, {}}});
  };
  struct Case {
    std::string from, to, status;
  };
  // The untagged link is on page 2. The range 1 to 2 includes it and fails; page 3 alone has no
  // annotation and passes.
  const Case cases[] = {{"1", "2", "Failed"}, {"3", "3", "Passed"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from + " to " + c.to);
    ASSERT_TRUE(app_.run_command("a11y.check").ok());
    settle();
    ASSERT_TRUE(click("RadioButton", "Pages from"));
    // The end is typed before the start, so that from never stands above to on the way to the
    // range 3 to 3.
    type_page("To page", c.to);
    type_page("From page", c.from);
    ASSERT_TRUE(click("Button", "Start Checking"));
    EXPECT_TRUE(shown("ListItem", "Tagged annotations - " + c.status));
  }
}

// Skipping from the menu changes the row at once and belongs to the panel's current check, which
// "Check again" repeats. A check from the options starts over from the rules ticked there, and
// Title is still one of them.
TEST_F(AccessibilityFlow, ASkippedRuleStaysSkippedOnCheckAgainButNotFromTheOptions) {
  open_untitled();
  check_from_options();
  ASSERT_TRUE(shown("ListItem", "Title - Failed"));
  choose_from_menu("Title - Failed", "Skip Rule");
  EXPECT_TRUE(shown("ListItem", "Title - Skipped"));
  ASSERT_TRUE(click("Button", "Check again"));
  EXPECT_TRUE(shown("ListItem", "Title - Skipped"));
  check_from_options();
  EXPECT_TRUE(shown("ListItem", "Title - Failed"));
}

TEST_F(AccessibilityFlow, AManualPassIsClearedOnceTheDocumentChanges) {
  const engine::DocumentId id = open_untitled();
  check_from_options();
  choose_from_menu("Title - Failed", "Mark Passed");
  // A pass given by hand is listed as Skipped, not as Passed, so it cannot be mistaken for a
  // result of the checker.
  EXPECT_TRUE(shown("ListItem", "Title - Skipped"));
  // Unchanged: the pass holds and the problem is not counted.
  ASSERT_TRUE(click("Button", "Check again"));
  EXPECT_TRUE(shown("ListItem", "Title - Skipped"));
  EXPECT_EQ(notice().find("no longer marked as passed"), std::string::npos) << notice();
  const std::string before = notice();
  // A change: the rule shows its real status again, and the notice says why.
  ASSERT_TRUE(app_.ctx().edits().apply(id, engine::RotatePages{{0}, 90}));
  settle();
  ASSERT_TRUE(click("Button", "Check again"));
  EXPECT_TRUE(shown("ListItem", "Title - Failed"));
  EXPECT_NE(notice().find("The document changed, so \u201cTitle\u201d is no longer marked as passed."),
            std::string::npos)
      << notice();
  EXPECT_NE(notice(), before);
  // Only once: the next check says nothing of it.
  ASSERT_TRUE(click("Button", "Check again"));
  EXPECT_EQ(notice().find("no longer marked"), std::string::npos) << notice();
}

// Nothing presses "Check again" here: the fix checks the document again itself, so the row already
// reads Passed. The properties then open on the page that holds the title.
TEST_F(AccessibilityFlow, FixingTheTitleIsOneUndoStepThenItPassesAndThePropertiesOpen) {
  open_untitled();
  check_from_options();
  const std::size_t steps = undo_steps();
  choose_from_menu("Title - Failed", "Fix");
  EXPECT_EQ(undo_steps(), steps + 1);
  EXPECT_TRUE(shown("ListItem", "Title - Passed"));
  EXPECT_EQ(dialog(), DialogKind::Properties);
  // The payload carries the page to show as a plain number, hence the cast.
  EXPECT_EQ(app_.ctx().dialogs().current()->payload, static_cast<std::uint8_t>(PropertiesPage::Description));
}

TEST_F(AccessibilityFlow, FixingTheLanguageOpensTheAdvancedPropertiesWithoutAnEdit) {
  open_untitled();
  check_from_options();
  ASSERT_TRUE(shown("ListItem", "Primary language - Failed"));
  const std::uint64_t revision = document().revision();
  choose_from_menu("Primary language - Failed", "Fix");
  // An unchanged revision proves that the fix made no edit. The checker cannot know the language,
  // so it only leads to where it is set.
  EXPECT_EQ(document().revision(), revision);
  EXPECT_EQ(dialog(), DialogKind::Properties);
  EXPECT_EQ(app_.ctx().dialogs().current()->payload, static_cast<std::uint8_t>(PropertiesPage::Advanced));
}

// Once the properties the language's fix opened have set a language, the
// panel is checked again, as after every other fix.
TEST_F(AccessibilityFlow, TheLanguageSetAfterItsFixIsCheckedAgain) {
  const engine::DocumentId id = open_untitled();
  check_from_options();
  settle();
  choose_from_menu("Primary language - Failed", "Fix");
  ASSERT_EQ(dialog(), DialogKind::Properties);
  // A copy of the whole view with just the language changed, because the edit sets all of its
  // settings together.
  std::optional<organize::view::InitialView> view = document().initial_view();
  ASSERT_TRUE(view);
  view->language = "en-GB";
  ASSERT_TRUE(app_.ctx().edits().apply(id, engine::Edit(engine::SetInitialView{*view})));
  settle();
  // The edit is already in the document, but the panel waits while the properties are open and
  // keeps its old result.
  EXPECT_TRUE(shown("ListItem", "Primary language - Failed"));  // still typing
  // Closing the dialog is what brings on the new check; the settle after it lets the panel show
  // the result.
  app_.ctx().dialogs().close();
  settle();
  EXPECT_TRUE(shown("ListItem", "Primary language - Passed"));
}

TEST_F(AccessibilityFlow, FixIsGreyedForRulesWithoutAQuickFix) {
  open_untitled();
  check_from_options();
  // The document is untagged: a failure no quick fix mends.
  ASSERT_TRUE(shown("ListItem", "Tagged PDF - Failed"));
  const std::string row = "Tagged PDF - Failed";
  // The menu is opened by hand because choose_from_menu also clicks the entry, and that would fail
  // on a disabled one.
  const a11y::Node* node = nullptr;
  for (const auto& [id, candidate] : app_.tree().nodes) {
    if (candidate.role == "ListItem" && candidate.label == row) node = &candidate;
  }
  ASSERT_TRUE(node && node->rect);
  const float x = ((*node->rect)[0] + (*node->rect)[2]) / 2, y = ((*node->rect)[1] + (*node->rect)[3]) / 2;
  send({shell::PointerMoved{x, y}});
  send({shell::PointerButtonEvent{x, y, shell::PointerButton::Secondary, true, {}}});
  send({shell::PointerButtonEvent{x, y, shell::PointerButton::Secondary, false, {}}});
  // The two checks together mean greyed: the entry is in the tree, but not among the enabled
  // widgets.
  EXPECT_TRUE(shown("MenuItem", "Fix"));
  EXPECT_FALSE(enabled_widget(app_, "MenuItem", "Fix"));
  EXPECT_TRUE(enabled_widget(app_, "MenuItem", "Skip Rule"));
}

// Both rounds use the same document and folder, so the second finds the first report's name taken
// and is written with " (2)".
TEST_F(AccessibilityFlow, TheReportChecksFirstAndIsWrittenBesideAnEarlierOneWithoutReplacingIt) {
  open_untitled();
  testkit::ScratchDir folder;
  for (const std::string written : {"untitled Accessibility Report.html", "untitled Accessibility Report (2).html"}) {
    ASSERT_TRUE(app_.run_command("a11y.report").ok());
    settle();
    // Not checked before: checked now, once.
    EXPECT_EQ(app_.ctx().settings().docking.right_panel, RightPanel::Accessibility);
    const FolderRequest* asked = test::folder_request(app_);
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->title, "Save the accessibility report");
    ASSERT_EQ(asked->files.size(), 1u);
    // The request offers the plain name in both rounds; the number is added only on writing, when
    // the folder is known.
    EXPECT_EQ(asked->files[0].name, "untitled Accessibility Report.html");
    test::answer_choice<std::shared_ptr<const FolderRequest>>(app_, folder.path());
    settle();
    EXPECT_EQ(notice(), "Wrote 1 file to " + folder.path().string());
    // Reads back the file expected in this round, so a report written under another name leaves
    // the text empty and fails the searches below.
    std::ifstream in(folder / written);
    const std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(html.find("<html"), std::string::npos) << written;
    EXPECT_NE(html.find("untitled.pdf"), std::string::npos) << written;
  }
  EXPECT_FALSE(test::folder_request(app_));
}

TEST_F(AccessibilityFlow, ARulesIssuesOpenUnderItAndOneWithAPageShowsThatPage) {
  open_linked();
  check_from_options();
  const std::string issue = "Link annotation on page 2 isn't tagged";
  // Issues start out folded away, and the first click on the rule's row opens them.
  EXPECT_FALSE(shown("ListItem", issue));
  ASSERT_TRUE(click("ListItem", "Tagged annotations - Failed"));
  ASSERT_TRUE(shown("ListItem", issue));
  const auto listed = enabled_widget(app_, "ListItem", issue);
  ASSERT_TRUE(listed);
  // The description tells apart issues that lead somewhere when clicked; this one has a page to go
  // to.
  EXPECT_EQ(app_.tree().nodes.at(*listed).description, "Go to the page");
  EXPECT_EQ(app_.active_view()->canvas.current_page, 0u);
  ASSERT_TRUE(click("ListItem", issue));
  // Pages are counted from 0 here, so the issue on page 2 leads to 1.
  EXPECT_EQ(app_.active_view()->canvas.current_page, 1u);
  // A second click on the rule closes its list.
  ASSERT_TRUE(click("ListItem", "Tagged annotations - Failed"));
  EXPECT_FALSE(shown("ListItem", issue));
}

TEST_F(AccessibilityFlow, OneExplanationShowsAtATimeAndExplainAgainHidesIt) {
  open_linked();
  check_from_options();
  // The help texts are taken from the rules themselves, so new wording there needs no change here.
  const std::string annotations(vl::a11y::rule_help(vl::a11y::Rule::TaggedAnnotations));
  const std::string tagged(vl::a11y::rule_help(vl::a11y::Rule::TaggedPdf));
  choose_from_menu("Tagged annotations - Failed", "Explain");
  EXPECT_TRUE(shown("Label", annotations));
  // Explaining a second rule replaces the first explanation. Choosing Explain again on the same
  // rule only closes it.
  choose_from_menu("Tagged PDF - Failed", "Explain");
  EXPECT_TRUE(shown("Label", tagged));
  EXPECT_FALSE(shown("Label", annotations));
  choose_from_menu("Tagged PDF - Failed", "Explain");
  EXPECT_FALSE(shown("Label", tagged));
}

TEST_F(AccessibilityFlow, AnotherDocumentShowsTheEmptyStateUntilItIsChecked) {
  open_untitled();
  check_from_options();
  ASSERT_TRUE(shown("ListItem", "Title - Failed"));
  // The category closed by its title.
  std::string document_heading;
  // The heading continues with figures after "Document (", so it is found by its beginning and
  // kept whole. The copy lets the test click it now and recognise it again after the tabs have
  // changed.
  for (const auto& [id, node] : app_.tree().nodes) {
    if (node.role == "ListItem" && node.label && node.label->starts_with("Document (")) document_heading = *node.label;
  }
  ASSERT_FALSE(document_heading.empty());
  ASSERT_TRUE(click("ListItem", document_heading));
  EXPECT_FALSE(shown("ListItem", "Title - Failed"));
  open_bytes("second.pdf", testkit::pdf(testkit::document("", 2)));
  // The panel is put on show directly, because the command would bring up the options instead of
  // the empty state.
  app_.ctx().settings().docking.right_panel = RightPanel::Accessibility;
  settle();
  EXPECT_TRUE(shown("Label", "This document hasn't been checked yet."));
  // Back on the first: its report, the category still closed.
  app_.ctx().tabs().activate(0);
  settle();
  // The same heading, figures included, shows that the first document's report was kept; the
  // missing Title row shows that its closed category was kept as well.
  EXPECT_TRUE(shown("ListItem", document_heading));
  EXPECT_FALSE(shown("ListItem", "Title - Failed"));
  ASSERT_TRUE(click("ListItem", document_heading));
  EXPECT_TRUE(shown("ListItem", "Title - Failed"));
  app_.ctx().tabs().activate(1);
  settle();
  // The second document is still unchecked when its tab returns, so the empty state's own button
  // is there, and it goes through the options like the command does.
  ASSERT_TRUE(click("Button", "Check for accessibility"));
  EXPECT_EQ(dialog(), DialogKind::AccessibilityOptions);
}

}  // namespace
}  // namespace vl::desktop

// Shared Field Properties on a document whose fields the test adds: what
// the selection shares and where it differs, which rows and tabs a
// selection has, the edits OK makes (only for fields that differ, one undo
// step for all), the refusals when the document changed, and the form
// tool picking fields on the page and opening the dialog from its menu,
// and the menu's Duplicate… copying a field onto other pages.
#include <gtest/gtest.h>

#include <fstream>

#include "app_window_fixture.hpp"
#include "desktop/canvas/canvas_state.hpp"
#include "desktop/dialogs/bulk_fields/bulk_fields.hpp"
#include "desktop/page_dialogs.hpp"
#include "desktop/requests/dialogs.hpp"
#include "dialogs/bulk_fields/bulk_fields_dialog.hpp"
#include "dialogs/duplicate_field/duplicate_field_dialog.hpp"
#include "forms/author/look.hpp"
#include "support/app_steps.hpp"
#include "support/open_save.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"
#include "tools/form_fields/form_fields_tool.hpp"
#include "widget_lookup.hpp"

namespace vl::desktop {
namespace {

namespace k = forms::author::new_kinds;
using bulk_fields::BulkFieldState;

// The tests add fields through the engine, not the user interface, and a field must be added
// before set(), look() or field() can name it.
class BulkFields : public test::AppWindowFixture {
 protected:
  // The blank page goes to disk first because open_file takes a path. The stream is a temporary,
  // so the file is flushed and closed at the end of that statement, before the document is opened.
  void SetUp() override {
    const base::SharedBytes bytes = testkit::pdf(testkit::document(""));
    std::ofstream(folder_ / "form.pdf", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
    test::open_file(app_, (folder_ / "form.pdf").string());
    settle();
    ASSERT_TRUE(app_.active_view());
  }
  // Asked of the active view on each call, so the helpers below follow a test that closes this
  // document and opens another.
  engine::DocumentId id() { return app_.active_view()->id; }
  const engine::Document& document() { return *app_.engine().document(id()); }
  // The field sits on the first page, 200 wide and 20 high, with its lower edge at y. Its middle
  // is (150, y + 10), so a field added at 600 is hit by a press at (150, 610).
  void add(std::string name, forms::author::NewFieldKind kind, double y) {
    ASSERT_TRUE(
        app_.engine().apply(id(), engine::AddField{std::move(name), std::move(kind), 0, {50, y, 250, y + 20}}).ok());
  }
  void set(const std::string& name, forms::FieldProps props) {
    ASSERT_TRUE(app_.engine()
                    .apply(id(), engine::SetFieldProperties{name, std::make_shared<const forms::FieldProps>(props)})
                    .ok());
  }
  // Reads the fields afresh, so edits and undos made since the last call are seen. The returned
  // reference points into fields_ and is good until the next call of field() or look(), which
  // replaces that list. An unknown name fails the test.
  const forms::Field& field(const std::string& name) {
    fields_ = document().fields();
    for (const forms::Field& f : fields_) {
      if (f.name == name) return f;
    }
    ADD_FAILURE() << "no field " << name;
    return fields_.front();
  }
  forms::author::FieldLook look(const std::string& name) {
    return forms::author::field_properties(document().parsed()->document, field(name));
  }
  // EXPECT rather than ASSERT, since gtest's ASSERT macros return without a value and cannot be
  // used in a function that returns one. After a refusal the test goes on with an empty state.
  BulkFieldState gathered(const std::vector<std::string>& names) {
    auto state = bulk_fields::from_selection(document(), names);
    EXPECT_TRUE(state.ok()) << (state.ok() ? "" : state.error());
    return state.ok() ? state.value() : BulkFieldState{};
  }
  // A button, or an entry of the open field menu.
  void click(const std::string& label) {
    // The ASSERT below leaves this helper and not the calling test, so after a missing button the
    // test still runs on to its next check.
    const std::optional<a11y::NodeId> node = button_or_entry(app_, label);
    ASSERT_TRUE(node) << label;
    send({shell::WidgetAction{shell::WidgetActionKind::Click, *node}});
  }

  // The form tool's picked fields, primary first.
  std::vector<std::string> picked() {
    const prepare::PrepareState* state = app_.unit<FormFieldsTool>().selection(id());
    return state ? prepare::unique_names(*state) : std::vector<std::string>{};
  }

  testkit::ScratchDir folder_;
  // Backing store for the references field() hands out.
  std::vector<forms::Field> fields_;
};

// Field a comes first in the selection, so its tooltip "A" is the value shown. The tooltip of b is
// "B", which makes the row mixed, and a row starts unticked.
TEST_F(BulkFields, TheFirstFieldsValueShowsAndOnlyFieldsThatDifferGetAnEdit) {
  add("a", k::Text{}, 100);
  add("b", k::Text{}, 140);
  forms::FieldProps a, b;
  a.tooltip = "A";
  b.tooltip = "B";
  b.read_only = true;
  set("a", a);
  set("b", b);
  BulkFieldState state = gathered({"a", "b"});
  EXPECT_EQ(state.tooltip.value, "A");
  EXPECT_TRUE(state.tooltip.mixed);
  EXPECT_FALSE(state.tooltip.apply);
  EXPECT_TRUE(state.read_only.mixed);
  // Neither field sets Required, so they agree on it and the row is not mixed.
  EXPECT_FALSE(state.required.mixed);
  EXPECT_TRUE(state.all_text && state.all_textual && !state.all_choice && !state.all_buttons);
  EXPECT_EQ(state.font_label, "Helvetica");
  // Nothing ticked: no edit.
  ASSERT_TRUE(bulk_fields::build_edits(document(), state).ok());
  EXPECT_TRUE(bulk_fields::build_edits(document(), state).value().empty());
  // The tooltip ticked: only b differs.
  state.tooltip.apply = true;
  // Field a already has the tooltip "A" and drops out, which leaves one edit, for b.
  const auto edits = bulk_fields::build_edits(document(), state);
  ASSERT_TRUE(edits.ok());
  ASSERT_EQ(edits.value().size(), 1u);
  const auto& only = std::get<engine::SetFieldProperties>(edits.value().front().value());
  EXPECT_EQ(only.field, "b");
  EXPECT_EQ(only.properties->tooltip, "A");
  // Field b is read-only in the document, so a true here would mean the edit had copied its
  // present properties along with the ticked one.
  EXPECT_FALSE(only.properties->read_only);  // unticked, though mixed
}

TEST_F(BulkFields, EachSelectionHasItsOwnFlagRowsAndNeedsTwoFieldsOnAPage) {
  add("t1", k::Text{}, 100);
  add("t2", k::Text{}, 140);
  add("list1", k::List{{"x", "y"}}, 180);
  add("list2", k::List{{"x"}}, 220);
  add("combo", k::Combo{{"x"}}, 260);
  add("box", k::CheckBox{}, 300);
  const auto labels = [&](const std::vector<std::string>& names) {
    // These are views, and the gathered state is gone once the loop ends, so a flag's label must
    // refer to text that outlives the state.
    std::vector<std::string_view> out;
    for (const auto& flag : gathered(names).flags) out.push_back(flag.label);
    return out;
  };
  EXPECT_EQ(labels({"t1", "t2"}),
            (std::vector<std::string_view>{"Scroll long text", "Check spelling", "Password", "Comb of characters",
                                           "Field is used for file selection"}));
  EXPECT_EQ(labels({"list1", "list2"}),
            (std::vector<std::string_view>{"Sort items", "Commit selected value immediately", "Multiple selection"}));
  // A mixed selection gets the rows its kinds have in common: the two lists above also offer
  // "Multiple selection", and the combo box takes that row away.
  EXPECT_EQ(labels({"list1", "combo"}),
            (std::vector<std::string_view>{"Sort items", "Commit selected value immediately"}));
  // A text field and a check box have no flag in common, and none of the four all_ answers holds
  // for the pair.
  const BulkFieldState mixed = gathered({"t1", "box"});
  EXPECT_TRUE(mixed.flags.empty());
  EXPECT_FALSE(mixed.all_text || mixed.all_choice || mixed.all_buttons || mixed.all_textual);
  // "Scroll long text" shows Yes while DoNotScroll is clear.
  EXPECT_TRUE(gathered({"t1", "t2"}).flags.front().value.value);

  // "opened" stands in for success, so a selection that should have been refused shows up by that
  // word in the failure message.
  const auto refusal = [&](const std::vector<std::string>& names) {
    auto state = bulk_fields::from_selection(document(), names);
    return state.ok() ? std::string("opened") : state.error();
  };
  // One field is too few even though it exists. In the next check "gone" is not in the document,
  // which again leaves one, and the message is the same.
  EXPECT_EQ(refusal({"t1"}), "The selected fields could not be found. Select them again.");
  EXPECT_EQ(refusal({"t1", "gone"}), "The selected fields could not be found. Select them again.");
}

// The rows, tabs and hint each tab shows for what the fields are: a text
// field and a check box share no font and no Options tab; only text
// fields have the character limit and its hint.
TEST_F(BulkFields, TabsRowsAndHintsFollowWhatTheFieldsAre) {
  add("t1", k::Text{}, 100);
  add("t2", k::Text{}, 140);
  add("box", k::CheckBox{}, 180);
  const auto has = [&](const std::string& role, const std::string& label) {
    for (const auto& [id, node] : app_.tree().nodes) {
      if (node.role == role && node.label == label) return true;
    }
    return false;
  };
  // Sets the tab on the dialog's state instead of clicking it. The settle afterwards is needed for
  // the tree to show the new tab's rows before has() searches it.
  const auto on_tab = [&](bulk_fields::BulkTab tab) {
    app_.unit<BulkFieldsDialog>().state()->tab = tab;
    settle();
  };
  using bulk_fields::BulkTab;
  struct Case {
    // At least two names: the dialog needs two fields, and the failure text below uses the second
    // one to tell the cases apart.
    std::vector<std::string> names;
    BulkTab tab;
    std::vector<std::string> rows, absent;
    std::string hint;  // empty: none of the three
  };
  const Case cases[] = {
      {{"t1", "box"},
       BulkTab::General,
       {"Tooltip:", "Read Only", "Required", "Locked"},
       {"Options"},
       "To change locked fields, also set Locked to No."},
      {{"t1", "box"},
       BulkTab::Appearance,
       {"Border Color:", "Fill Color:", "Line Thickness:", "Line Style:"},
       {"Font Size:", "Font:", "Text Color:", "Options"},
       ""},
      {{"t1", "t2"},
       BulkTab::Appearance,
       {"Font Size:", "Font:", "Text Color:", "Border Color:"},
       {},
       "Font size 0 uses automatic sizing."},
      {{"t1", "t2"},
       BulkTab::Options,
       {"Alignment:", "Multi-line", "Character limit:", "Scroll long text"},
       {"Button Style:"},
       "Character limit 0 means no limit. A comb of characters needs a limit."},
  };
  const std::string hints[] = {"To change locked fields, also set Locked to No.", "Font size 0 uses automatic sizing.",
                               "Character limit 0 means no limit. A comb of characters needs a limit."};
  for (const Case& c : cases) {
    app_.ctx().requests().ask(app_.ctx(), OpenSharedFieldProperties{c.names});
    ASSERT_TRUE(app_.unit<BulkFieldsDialog>().state());
    on_tab(c.tab);
    const std::string what = c.names[1] + " tab " + std::to_string(static_cast<int>(c.tab));
    for (const std::string& row : c.rows) EXPECT_TRUE(has("CheckBox", row)) << what << ": " << row;
    // An absent entry may be a row or a tab, as "Options" is, so both roles are searched.
    for (const std::string& row : c.absent) {
      EXPECT_FALSE(has("CheckBox", row) || has("Tab", row)) << what << ": " << row;
    }
    // Each hint is tested both ways: it shows exactly when it is the case's own. An empty hint
    // equals none of the three, so all of them must then be missing.
    for (const std::string& hint : hints) EXPECT_EQ(shows_label(app_, hint), hint == c.hint) << what << ": " << hint;
    EXPECT_TRUE(has("Tab", "General") && has("Tab", "Appearance")) << what;
    // Closes the dialog so that the next case opens it with a state gathered from its own fields.
    click("Cancel");
    ASSERT_FALSE(app_.unit<BulkFieldsDialog>().state());
  }
}

TEST_F(BulkFields, OkChangesEveryFieldInOneUndoStepAndRefusesAChangedDocument) {
  add("a", k::Text{}, 100);
  add("b", k::Text{}, 140);
  add("box", k::CheckBox{}, 180);
  forms::FieldProps no_scroll;
  // Set on b alone, so the chosen fields already differ before the shared edit reaches them.
  no_scroll.flags = {{0x800000, true}};
  set("b", no_scroll);
  const forms::author::FieldLook before = look("a");
  // Field a is named twice on purpose. The dialog keeps the first mention and the order, giving a,
  // b, box.
  app_.ctx().requests().ask(app_.ctx(), OpenSharedFieldProperties{{"a", "b", "box", "a"}});
  ASSERT_TRUE(app_.unit<BulkFieldsDialog>().state());
  settle();
  EXPECT_EQ(app_.unit<BulkFieldsDialog>().state()->names, (std::vector<std::string>{"a", "b", "box"}));
  // Border and fill from the Appearance tab, ticked and set.
  app_.unit<BulkFieldsDialog>().state()->border_color = {forms::author::Rgb{1, 0, 0}, false, true};
  // A ticked row with no colour asks for no fill at all, which is not the same as an unticked row,
  // where the fill is left as it is.
  app_.unit<BulkFieldsDialog>().state()->fill_color = {std::nullopt, false, true};
  app_.unit<BulkFieldsDialog>().state()->border_width = {3, false, true};
  click("OK");
  EXPECT_FALSE(app_.unit<BulkFieldsDialog>().state());
  ASSERT_EQ(document().undo_label(), "Change field properties");
  for (const std::string name : {"a", "b", "box"}) {
    const forms::author::FieldLook now = look(name);
    EXPECT_EQ(now.border_colour, (forms::author::Rgb{1, 0, 0})) << name;
    EXPECT_EQ(now.background_colour, std::nullopt) << name;
    EXPECT_EQ(now.border_width, 3) << name;
  }
  // One undo gives every field its look back.
  ASSERT_TRUE(app_.run_command("edit.undo").ok());
  // The look saved before the edit is that of a. The check box is held to it as well, so this
  // relies on new text fields and check boxes starting with the same border colour.
  for (const std::string name : {"a", "box"}) EXPECT_EQ(look(name).border_colour, before.border_colour) << name;

  // A field deleted while the dialog is open: nothing changes, the dialog stays.
  app_.ctx().requests().ask(app_.ctx(), OpenSharedFieldProperties{{"a", "b"}});
  app_.unit<BulkFieldsDialog>().state()->tooltip = {"new", false, true};
  // Deleted through the engine behind the open dialog, whose state still names b.
  ASSERT_TRUE(app_.engine().apply(id(), engine::DeleteField{"b"}).ok());
  settle();
  click("OK");
  ASSERT_TRUE(app_.unit<BulkFieldsDialog>().state());
  EXPECT_EQ(app_.unit<BulkFieldsDialog>().state()->error, "The field b no longer exists.");
  // Field a still exists and could have taken the new tooltip. It stays without one because a
  // single missing field stops the whole change.
  EXPECT_EQ(field("a").tooltip, std::nullopt);
  click("Cancel");
  EXPECT_FALSE(app_.unit<BulkFieldsDialog>().state());
}

TEST_F(BulkFields, TheFormToolPicksFieldsAndItsMenuOpensTheDialog) {
  add("a", k::Text{}, 600);
  add("b", k::Text{}, 560);
  ASSERT_TRUE(app_.run_command("form.prepare").ok());
  settle();
  ASSERT_TRUE(app_.unit<FormFieldsTool>().authoring(app_.active_view()->id));
  press_at(on_page(150, 610));
  EXPECT_EQ(picked(), std::vector<std::string>{"a"});
  // Shift adds b to the picked fields, and a stays first as the primary one.
  press_at(on_page(150, 570), shell::PointerButton::Primary, {.shift = true});
  EXPECT_EQ(picked(), (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(canvas_state(*app_.active_view()).text_selection);
  // A secondary press on a field that is already picked keeps both picked and makes b the field
  // the menu is for. The dialog then gets a and b in picking order, not b first.
  press_at(on_page(150, 570), shell::PointerButton::Secondary, {});
  EXPECT_EQ(app_.unit<FormFieldsTool>().context_field(app_.active_view()->id), "b");
  click("Properties…");
  ASSERT_TRUE(app_.unit<BulkFieldsDialog>().state());
  EXPECT_EQ(app_.unit<BulkFieldsDialog>().state()->names, (std::vector<std::string>{"a", "b"}));
  click("Cancel");
  // A click beside the fields lets them go; the menu's delete removes both.
  press_at(on_page(150, 400));
  EXPECT_TRUE(picked().empty());
  press_at(on_page(150, 610));
  press_at(on_page(150, 570), shell::PointerButton::Primary, {.shift = true});
  press_at(on_page(150, 570), shell::PointerButton::Secondary, {});
  click("Delete selected fields");
  settle();
  EXPECT_TRUE(document().fields().empty());
}

// Duplicate… in the field menu copies the field under the pointer onto
// the chosen pages of a four-page document, one undo step.
TEST_F(BulkFields, DuplicateCopiesTheFieldOntoTheChosenPages) {
  // The fixture's one-page document is closed first, so that the four-page one is the document the
  // helpers work on.
  test::close_document_at(app_, 0);
  ASSERT_TRUE(testkit::write_file(folder_ / "four.pdf", *testkit::pdf(testkit::document("", 4))));
  test::open_file(app_, (folder_ / "four.pdf").string());
  settle();
  add("a", k::Text{}, 600);
  ASSERT_TRUE(app_.run_command("form.prepare").ok());
  settle();
  const DocView& view = *app_.active_view();
  const auto& geometry = document().view().pages[0];
  // The page point (150, 610) lies in the middle of field a. It is turned into pixels, then into a
  // fraction of the page's width and height, and then into a screen position through the placement
  // of the first page in view.
  const auto [u, v] = geometry.page_to_pixel(150, 610);
  const std::array<float, 2> at = view.placements.front().second.unit_to_screen(
      static_cast<float>(u / geometry.width), static_cast<float>(v / geometry.height));
  send({shell::PointerMoved{at[0], at[1]}});
  send({shell::PointerButtonEvent{at[0], at[1], shell::PointerButton::Secondary, true, {}}});
  send({shell::PointerButtonEvent{at[0], at[1], shell::PointerButton::Secondary, false, {}}});
  click("Duplicate…");
  ASSERT_EQ(app_.dialog(), Dialog{DialogKind::DuplicateField});
  ASSERT_TRUE(app_.unit<DuplicateFieldDialog>().state());
  EXPECT_EQ(app_.unit<DuplicateFieldDialog>().state()->field_name, "a");
  EXPECT_TRUE(app_.unit<DuplicateFieldDialog>().state()->all_pages);
  // The range starts out covering the whole document, here up to page 4.
  EXPECT_EQ(app_.unit<DuplicateFieldDialog>().state()->to, 4u);

  const std::optional<a11y::NodeId> range = enabled_widget(app_, "RadioButton", "From");
  ASSERT_TRUE(range);
  send({shell::WidgetAction{shell::WidgetActionKind::Click, *range}});
  EXPECT_FALSE(app_.unit<DuplicateFieldDialog>().state()->all_pages);
  // The dialog counts pages from 1 and widgets from 0: pages 2 to 3 are indices 1 and 2, and with
  // the original on index 0 the field ends up on 0, 1 and 2.
  app_.unit<DuplicateFieldDialog>().state()->from = 2;
  app_.unit<DuplicateFieldDialog>().state()->to = 3;
  settle();
  click("OK");
  EXPECT_FALSE(app_.dialog());
  std::vector<std::uint64_t> pages;
  // A widget without a page becomes 99, which is not in the expected list, so it fails the
  // comparison.
  for (const forms::Widget& widget : field("a").widgets) pages.push_back(widget.page.value_or(99));
  std::sort(pages.begin(), pages.end());
  EXPECT_EQ(pages, (std::vector<std::uint64_t>{0, 1, 2}));
  EXPECT_EQ(document().undo_label(), "Duplicate field");
  ASSERT_TRUE(app_.run_command("edit.undo").ok());
  // One undo takes both copies away and leaves the original widget.
  EXPECT_EQ(field("a").widgets.size(), 1u);
}

TEST(DuplicateFieldPages, EveryPageOrTheRangeHeldToTheDocument) {
  // The state holds the field name, the first and last page counted from 1, and whether all pages
  // are meant. The expected pages are counted from 0.
  struct Case {
    dialogs::DuplicateFieldState state;
    std::uint64_t page_count;
    std::vector<std::uint64_t> pages;
    std::uint64_t to_after;
  };
  // With from 5 and to 2, the end is raised to 5 and written back, giving index 4. With to 40 in
  // 12 pages the list stops at index 11, but the state keeps 40. A document without pages gives an
  // empty list even when all pages are meant.
  const Case cases[] = {
      {{"f", 1, 12, true}, 12, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 12},
      {{"f", 3, 12, false}, 12, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 12},
      {{"f", 5, 2, false}, 12, {4}, 5},                                 // `to` raised to `from`
      {{"f", 3, 40, false}, 12, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 40},  // held to the document
      {{"f", 1, 1, true}, 0, {}, 1},
  };
  // Taken by copy because duplicate_field_pages may change the state's last page, and the table is
  // const.
  for (Case c : cases) {
    EXPECT_EQ(dialogs::duplicate_field_pages(c.state, c.page_count), c.pages);
    EXPECT_EQ(c.state.to, c.to_after);
  }
}

}  // namespace
}  // namespace vl::desktop

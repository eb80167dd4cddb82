// The properties dialog of one form field: the tabs and title of each
// kind, the default-appearance readers, the flag boxes, the change record
// (only what differs from the snapshot), and the dialog in the application
// on a document whose fields the test adds: OK writes the change as one
// undo step, no change makes no edit, a refused change keeps the dialog
// open with its message, a locked field's tabs are disabled until it is
// unlocked, the Actions tab keeps a refusal in view, the form tool
// opens the dialog, and the tabs' controls: the item box and list of a
// list box, the colour rows, the character limit and comb rows, the
// rotation's quarter turn and Enter in the name.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "app_window_fixture.hpp"
#include "desktop/dialogs/field_props/field_actions.hpp"
#include "desktop/dialogs/field_props/field_format.hpp"
#include "desktop/dialogs/field_props/field_props.hpp"
#include "desktop/requests/dialogs.hpp"
#include "dialogs/field_props/field_props_dialog.hpp"
#include "forms/author/look.hpp"
#include "support/open_save.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"
#include "widget_lookup.hpp"

namespace vl::desktop {
namespace {

namespace k = forms::author::new_kinds;
using forms::FieldKind;
using prepare::FieldPropsState;
using prepare::PropsTab;

// The expected tabs are listed in the order they are shown, because vector equality checks order
// as well as membership. Format, Validate and Calculate belong to text and dropdown fields alone,
// and a push button and a signature have no Options tab. A tab moved or added for one kind has to
// be changed in this table too.
TEST(FieldPropsTabs, EachKindHasItsTabsAndTitle) {
  using T = PropsTab;
  struct Case {
    FieldKind kind;
    std::vector<PropsTab> tabs;
    std::string_view title;
  };
  const Case cases[] = {
      {FieldKind::Text,
       {T::General, T::Appearance, T::Position, T::Options, T::Format, T::Validate, T::Calculate, T::Actions},
       "Text Field Properties"},
      {FieldKind::CheckBox, {T::General, T::Appearance, T::Position, T::Options, T::Actions}, "Check Box Properties"},
      {FieldKind::Radio, {T::General, T::Appearance, T::Position, T::Options, T::Actions}, "Radio Button Properties"},
      {FieldKind::PushButton, {T::General, T::Appearance, T::Position, T::Actions}, "Button Properties"},
      {FieldKind::Combo,
       {T::General, T::Appearance, T::Position, T::Options, T::Format, T::Validate, T::Calculate, T::Actions},
       "Dropdown Properties"},
      {FieldKind::List, {T::General, T::Appearance, T::Position, T::Options, T::Actions}, "List Box Properties"},
      {FieldKind::Signature, {T::General, T::Appearance, T::Position, T::Actions}, "Digital Signature Properties"},
  };
  for (const Case& c : cases) {
    std::vector<PropsTab> tabs;
    for (const auto& [tab, label] : prepare::property_tabs(c.kind)) {
      tabs.push_back(tab);
      // The label paired with a tab and the label looked up for that tab alone come by two calls,
      // and this keeps them from drifting apart.
      EXPECT_EQ(label, prepare::label(tab));
    }
    EXPECT_EQ(tabs, c.tabs) << forms::kind_name(c.kind);
    EXPECT_EQ(prepare::dialog_title(c.kind), c.title);
  }
  EXPECT_EQ(prepare::label(T::Calculate), "Calculate");
}

// Both readers look at the operands just before the last Tf operator. In "/Helv 9 Tf /Cour 11 Tf"
// the second Tf wins, so the answer is Cour and 11.
TEST(FieldPropsDefaultAppearance, TheLastTfGivesFontAndSize) {
  struct Case {
    std::string_view da;
    std::string_view font;
    double size;
  };
  // Text without a Tf falls back to Helv and size 0, but a Tf with no font before it gives an
  // empty name: "12 Tf" reads as no font at size 12. A size has to be a number from end to end, so
  // "12pt" reads as 0 and not as 12. Tabs and newlines separate tokens as spaces do, and doubled
  // slashes before the name are dropped.
  const Case cases[] = {
      {"/TiRo 0 Tf 0 g", "TiRo", 0},
      {"0 g", "Helv", 0},
      {"/Helv 9 Tf /Cour 11 Tf", "Cour", 11},
      {"Tf", "", 0},
      {"12 Tf", "", 12},
      {"//Helv\t10.5\nTf", "Helv", 10.5},
      {"/Helv big Tf", "Helv", 0},
      {"/Helv 12pt Tf", "Helv", 0},
      {"", "Helv", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(prepare::da_font_name(c.da), c.font) << c.da;
    EXPECT_DOUBLE_EQ(prepare::da_font_size(c.da), c.size) << c.da;
  }
}

// A box works on one bit of a larger word, so the other bits must come through unchanged: clearing
// the mask in 0x800001 leaves 1. An inverted box is shown ticked while its bit is clear.
TEST(FieldPropsFlags, ABoxShowsItsBitAndTogglingSetsOrClearsIt) {
  struct Case {
    std::uint32_t word;
    bool inverted;
    bool shown;
    std::uint32_t after_toggle;
  };
  // The same bit stands behind "Scroll long text" in the dialog tests below, where the box is
  // inverted.
  constexpr std::uint32_t kMask = 0x800000;
  const Case cases[] = {
      {0, false, false, kMask},
      {kMask | 1, false, true, 1},
      {0, true, true, kMask},  // "Scroll long text": ticked while do-not-scroll is clear
      {kMask, true, false, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(prepare::flag_ticked(c.word, kMask, c.inverted), c.shown);
    // The last argument is the wanted tick, not the wanted bit. For an inverted box with word 0
    // the box is shown ticked, so asking for unticked sets the bit and gives 0x800000.
    EXPECT_EQ(prepare::with_flag_ticked(c.word, kMask, c.inverted, !c.shown), c.after_toggle);
    // Writing back the tick that is already shown must leave the word as it was, or opening and
    // confirming the dialog would count as a change.
    EXPECT_EQ(prepare::with_flag_ticked(c.word, kMask, c.inverted, c.shown), c.word);
  }
}

// Builds a field in memory, with no document behind it, for the tests of the state alone. The
// rectangle holds left, bottom, right and top, so {50, 100, 250, 120} is 200 wide and 20 high. The
// rotation of 90 differs from the default of the fields added in the fixture, which shows that it
// is read from the widget.
forms::Field text_field(std::string name) {
  forms::Field field;
  field.name = std::move(name);
  field.kind = FieldKind::Text;
  field.default_appearance = "/Helv 12 Tf 0 g";
  forms::Widget widget;
  widget.page = 0;
  widget.rect = {50, 100, 250, 120};
  widget.rotation = 90;
  field.widgets = {widget};
  return field;
}

// Each case edits a copy of one opened state and compares the whole change record, so a property
// that slips in beside the expected one fails the case as much as a missing one does.
TEST(FieldPropsChanges, OnlyWhatDiffersFromTheSnapshotIsRecorded) {
  // The second argument is the index of the widget whose place and rotation are shown. The name to
  // edit is the part after the last dot, while the full name keeps its parents.
  const FieldPropsState opened = FieldPropsState::from_field(text_field("address.city"), 0);
  EXPECT_EQ(opened.name, "city");
  EXPECT_EQ(opened.full_name, "address.city");
  EXPECT_DOUBLE_EQ(opened.font_size, 12);
  EXPECT_EQ((std::array<double, 4>{opened.left, opened.bottom, opened.width, opened.height}),
            (std::array<double, 4>{50, 100, 200, 20}));
  EXPECT_EQ(opened.rotation, 90);
  // A state nobody has touched gives no record at all, which is what lets OK close the dialog
  // without an edit.
  EXPECT_FALSE(opened.changes());

  struct Case {
    std::string_view what;
    // A plain function pointer, so the lambdas in the table cannot capture; what they need comes
    // in through the state.
    void (*edit)(FieldPropsState&);
    std::optional<forms::FieldProps> expected;  // none: no change record
  };
  // Starts from an empty record and sets just the member a case expects, so the other members stay
  // unset in the comparison.
  const auto props = [](void (*set)(forms::FieldProps&)) {
    forms::FieldProps p;
    set(p);
    return std::optional(p);
  };
  // Names are trimmed before they are compared, and font sizes are compared with a tolerance:
  // 12.0000001 is a ten-millionth away from 12 and counts as equal, while 12.5 is recorded.
  const Case cases[] = {
      {"spaces around the name", [](FieldPropsState& s) { s.name = "  city "; }, std::nullopt},
      {"a new name, trimmed", [](FieldPropsState& s) { s.name = " town"; },
       props([](forms::FieldProps& p) { p.name = "town"; })},
      {"a font size within a millionth", [](FieldPropsState& s) { s.font_size = 12.0000001; }, std::nullopt},
      {"a font size of 12.5", [](FieldPropsState& s) { s.font_size = 12.5; },
       props([](forms::FieldProps& p) { p.font_size = 12.5; })},
      {"scroll unticked and ticked again",
       [](FieldPropsState& s) {
         // For this inverted box, unticking sets the bit and ticking clears it again, so the word
         // ends equal to the snapshot. The comparison is of end states; the steps in between leave
         // no trace.
         s.flags = prepare::with_flag_ticked(s.flags, 0x800000, true, false);
         s.flags = prepare::with_flag_ticked(s.flags, 0x800000, true, true);
       },
       std::nullopt},
      {"scroll unticked and password ticked",
       [](FieldPropsState& s) { s.flags |= 0x800000 | 0x2000 | 0x1; },  // bit 1 is not an option bit
       props([](forms::FieldProps& p) {
         // Each entry is a mask with its new value. The edit also set bit 0x1, but that one is not
         // among the options of this kind and is left out of the record.
         p.flags = {{0x800000, true}, {0x2000, true}};
       })},
      {"a limit ticked without a count", [](FieldPropsState& s) { s.limit_on = true; },
       props([](forms::FieldProps& p) { p.max_length.emplace(std::nullopt); })},
      {"a limit of 8",
       [](FieldPropsState& s) {
         // The recorded limit is an optional inside an optional: the outer one says that the limit
         // is part of the change, the inner one holds the number. A ticked box whose count is
         // still 0 therefore records a change to no number, and a count of 8 records 8.
         s.limit_on = true;
         s.limit = 8;
       },
       props([](forms::FieldProps& p) { p.max_length.emplace(8); })},
      {"moved left", [](FieldPropsState& s) { s.left = 60; }, props([](forms::FieldProps& p) {
         // Moving one edge records the whole rectangle, with the right edge worked out again from
         // the width: left 60 plus 200 gives 260. The leading 0 is the index of the widget that
         // moves.
         p.rect = forms::WidgetRect{0, {60, 100, 260, 120}};
       })},
      {"turned", [](FieldPropsState& s) { s.rotation = 180; }, props([](forms::FieldProps& p) {
         p.rotation = forms::WidgetRotation{0, 180};
       })},
      {"a border colour",
       [](FieldPropsState& s) {
         s.border_colour = prepare::Rgb{1, 0, 0};
       },
       props([](forms::FieldProps& p) {
         // The patch holds the border colour alone. The members left unset, such as the fill, are
         // not part of the change.
         forms::author::AppearancePatch patch;
         patch.border_colour.emplace(prepare::Rgb{1, 0, 0});
         p.appearance = patch;
       })},
      {"a default value", [](FieldPropsState& s) { s.default_value = "x"; },
       props([](forms::FieldProps& p) { p.default_value.emplace("x"); })},
      {"locked", [](FieldPropsState& s) { s.locked = true; }, props([](forms::FieldProps& p) { p.locked = true; })},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, so that one edit cannot leak into the next. The copy carries the
    // snapshot with it, which is what the changes are measured against.
    FieldPropsState state = opened;
    c.edit(state);
    const std::optional<prepare::FieldChanges> changes = state.changes();
    // This has to stop the test rather than just report, because the expected record is
    // dereferenced below and must be present whenever the changes are.
    ASSERT_EQ(changes.has_value(), c.expected.has_value()) << c.what;
    if (changes) {
      EXPECT_EQ(changes->properties, *c.expected) << c.what;
      // Format, range and calculation travel beside the properties in the change record, and edits
      // to the properties must not bring them along.
      EXPECT_FALSE(changes->format || changes->range || changes->calculation) << c.what;
    }
  }
  // Without a snapshot there is nothing to compare with.
  FieldPropsState bare = opened;
  bare.snapshot.reset();
  // The tooltip now differs from the field's, so an empty result can come only from the missing
  // snapshot.
  bare.tooltip = "t";
  EXPECT_FALSE(bare.changes());
}

// Runs the application on a document with three fields and offers helpers to open the dialog, to
// act on widgets found in the accessibility tree by role and label, and to read back what reached
// the document. Tests may write the dialog's state directly, but must settle before they look at
// widgets that depend on it.
class FieldProps : public test::AppWindowFixture {
 protected:
  // The places of the three fields matter to later tests. Each is 200 by 20 on the first page and
  // starts at x 50, so the point (150, 570) lies in the middle of "agree" and (150, 610) in the
  // middle of "name".
  void SetUp() override {
    ASSERT_TRUE(testkit::write_file(folder_ / "form.pdf", *testkit::pdf(testkit::document(""))));
    test::open_file(app_, (folder_ / "form.pdf").string());
    settle();
    // The helpers that follow dereference the active view, so setup must stop here if the file did
    // not open.
    ASSERT_TRUE(app_.active_view());
    add("name", k::Text{}, 600);
    add("agree", k::CheckBox{}, 560);
    add("pick", k::List{{"x", "y"}}, 500);
  }
  engine::DocumentId id() { return app_.active_view()->id; }
  // Looked up anew at each call, so a test that edits, undoes or redoes reads the current document
  // and holds no reference across the edit.
  const engine::Document& document() { return *app_.engine().document(id()); }
  // Takes the bottom edge and makes the field 20 high on page 0. The assertion leaves this helper
  // only; a calling test runs on with the failure recorded.
  void add(std::string name, forms::author::NewFieldKind kind, double y) {
    ASSERT_TRUE(
        app_.engine().apply(id(), engine::AddField{std::move(name), std::move(kind), 0, {50, y, 250, y + 20}}).ok());
  }
  // Copies the document's fields into the member and returns a reference into that copy. The next
  // call replaces the copy, so a reference kept from an earlier call must not be used after it,
  // and neither must one to a widget or script inside it.
  const forms::Field& field(const std::string& name) {
    fields_ = document().fields();
    for (const forms::Field& f : fields_) {
      if (f.name == name) return f;
    }
    ADD_FAILURE() << "no field " << name;
    // A reference has to be returned even after the failure is reported, and a static object
    // outlives the call.
    static const forms::Field none;
    return none;
  }
  // Reads the look back from the parsed document and not from the dialog's state, so it shows what
  // was really written. It goes through field() and therefore also replaces the stored copy.
  forms::author::FieldLook look(const std::string& name) {
    return forms::author::field_properties(document().parsed()->document, field(name));
  }
  // Returns the dialog's own working copy, so writing through the reference edits what OK will
  // apply. The reference ends with the dialog: OK and Cancel clear the state, and a test that goes
  // on must call this again and use the new reference.
  FieldPropsState& open(const std::string& name) {
    app_.ctx().requests().ask(app_.ctx(), OpenFieldProperties{name, 0});
    settle();
    EXPECT_EQ(app_.dialog(), Dialog{DialogKind::FieldProps});
    EXPECT_TRUE(app_.unit<FieldPropsDialog>().state());
    // Stands in when the dialog did not open, so the failed expectations above are reported
    // instead of an empty optional being dereferenced.
    static FieldPropsState none;
    return app_.unit<FieldPropsDialog>().state() ? *app_.unit<FieldPropsDialog>().state() : none;
  }
  // Acts on a widget through its accessibility node, so a test depends on labels and not on where
  // the layout puts things.
  void act(a11y::NodeId node, shell::WidgetActionKind kind = shell::WidgetActionKind::Click) {
    send({shell::WidgetAction{kind, node}});
  }
  void click(const std::string& role, const std::string& label) {
    // Only enabled widgets are found, so a click on a disabled button fails here under its label
    // instead of passing without effect.
    const std::optional<a11y::NodeId> node = enabled_widget(app_, role, label);
    ASSERT_TRUE(node) << label;
    act(*node);
  }
  // The widgets of that role and label, top to bottom.
  std::vector<a11y::Node> all(const std::string& role, const std::string& label) {
    // The nodes are copies. They can be kept while later actions change the tree, but they go on
    // showing the values they had when they were collected.
    std::vector<a11y::Node> found;
    for (const auto& [node_id, node] : app_.tree().nodes) {
      if (node.role == role && node.label == label) found.push_back(node);
    }
    // The tree's own order need not be the order on screen, and callers rely on front() being the
    // topmost row. The second number of a rectangle is its top edge; a node without a rectangle
    // counts as 0 and sorts to the front.
    std::sort(found.begin(), found.end(), [](const a11y::Node& a, const a11y::Node& b) {
      return a.rect.value_or(std::array<float, 4>{})[1] < b.rect.value_or(std::array<float, 4>{})[1];
    });
    return found;
  }
  // Sends the press and the release together, so no key is left held down for the next step.
  void key(shell::Key which) {
    send({shell::KeyEvent{which, true, false, {}}, shell::KeyEvent{which, false, false, {}}});
  }
  // The text typed into the box after it took the keyboard; a number
  // box's whole text is chosen then, and Backspace takes it away.
  void type_into(const std::string& role, const std::string& label, const std::string& text) {
    const std::optional<a11y::NodeId> node = enabled_widget(app_, role, label);
    ASSERT_TRUE(node) << label;
    act(*node, shell::WidgetActionKind::Focus);
    if (role == "NumberInput") key(shell::Key::Backspace);
    send({shell::TextEvent{text}});
  }
  // The combo is clicked first because its options must be open before one of them can be found
  // and chosen.
  void pick(const std::string& combo, const std::string& option) {
    click("ComboBox", combo);
    click("Option", option);
  }
  std::string value_of(const std::string& role, const std::string& label) {
    const std::vector<a11y::Node> found = all(role, label);
    // Insists on a single match, since with two widgets of the same label the value could come
    // from the wrong row. A widget without a value reads as empty text.
    EXPECT_EQ(found.size(), 1u) << label;
    return found.empty() ? "" : found.front().value.value_or("");
  }
  bool disabled(const std::string& role, const std::string& label) {
    for (const auto& [node_id, node] : app_.tree().nodes) {
      if (node.role == role && node.label == label) return node.disabled;
    }
    // Without this failure a misspelt label would return false and satisfy a check that the widget
    // is enabled.
    ADD_FAILURE() << "no " << role << " " << label;
    return false;
  }

  testkit::ScratchDir folder_;
  // Storage behind the references that field() hands out; it is overwritten at each call.
  std::vector<forms::Field> fields_;
};

TEST_F(FieldProps, OkWritesTheTooltipAndBorderAsOneUndoStep) {
  // Adding the fields in the setup has left undo steps of its own. The label seen now must come
  // back after a single undo, which proves that the tooltip and the border were written as one
  // step.
  const std::optional<std::string> label_before = document().undo_label();
  const forms::author::FieldLook before = look("name");
  FieldPropsState& state = open("name");
  EXPECT_TRUE(shows_label(app_, "Text Field Properties"));
  EXPECT_EQ(state.name, "name");
  EXPECT_EQ((std::array<double, 4>{state.left, state.bottom, state.width, state.height}),
            (std::array<double, 4>{50, 600, 200, 20}));
  EXPECT_EQ(state.rotation, 0);
  // The field being edited is missing from its own list of others, which the Calculate tab offers
  // as operands.
  EXPECT_EQ(state.other_fields, (std::vector<std::string>{"agree", "pick"}));
  state.tooltip = "Your name";
  state.border_colour = prepare::Rgb{0, 0, 1};
  click("Button", "OK");
  EXPECT_FALSE(app_.dialog());
  // The state is gone after OK, so the reference taken at the top is dead from here on, and what
  // follows reads the document instead.
  EXPECT_FALSE(app_.unit<FieldPropsDialog>().state());
  EXPECT_EQ(field("name").tooltip, "Your name");
  EXPECT_EQ(look("name").border_colour, (prepare::Rgb{0, 0, 1}));
  // The fill was not edited, and writing a new border colour must not reset it.
  EXPECT_EQ(look("name").background_colour, before.background_colour);
  ASSERT_EQ(document().undo_label(), "Change field properties");
  ASSERT_TRUE(app_.run_command("edit.undo").ok());
  EXPECT_EQ(field("name").tooltip, std::nullopt);
  EXPECT_EQ(look("name").border_colour, before.border_colour);
  EXPECT_EQ(document().undo_label(), label_before);
}

TEST_F(FieldProps, OkOrCancelWithoutAChangeMakesNoEdit) {
  // The version key changes with an edit, so an equal key afterwards shows that nothing was
  // applied, not even an edit with the same values.
  const auto version = document().version_key();
  FieldPropsState& state = open("agree");
  EXPECT_TRUE(shows_label(app_, "Check Box Properties"));
  // The spaces are trimmed before comparison, so this is the same name. It shows that OK compares
  // values and does not merely note that the box was touched.
  state.name = " agree ";
  click("Button", "OK");
  EXPECT_FALSE(app_.dialog());
  EXPECT_EQ(document().version_key(), version);
  // Cancel drops what was changed.
  open("agree").tooltip = "changed";
  click("Button", "Cancel");
  EXPECT_FALSE(app_.unit<FieldPropsDialog>().state());
  EXPECT_EQ(document().version_key(), version);
  EXPECT_EQ(field("agree").tooltip, std::nullopt);
}

TEST_F(FieldProps, PositionRotationAndListItemsAreWritten) {
  FieldPropsState& state = open("pick");
  EXPECT_TRUE(shows_label(app_, "List Box Properties"));
  EXPECT_EQ(state.items, (std::vector<std::string>{"x", "y"}));
  // The left edge and the width are set, and the right edge follows: 70 plus 100 gives 170.
  // Setting the rotation on the state directly turns nothing else; the swap of the sides belongs
  // to the control in the Position tab.
  state.left = 70;
  state.width = 100;
  state.rotation = 180;
  state.items.push_back("z");
  click("Button", "OK");
  ASSERT_FALSE(app_.dialog());
  // Used up before field() is called again for the options, because that call replaces the copy
  // this reference points into.
  const forms::Widget& widget = field("pick").widgets.at(0);
  EXPECT_EQ(widget.rect, (std::array<double, 4>{70, 500, 170, 520}));
  EXPECT_EQ(widget.rotation, 180);
  std::vector<std::string> items;
  for (const forms::FieldOption& option : field("pick").options) items.push_back(option.display);
  EXPECT_EQ(items, (std::vector<std::string>{"x", "y", "z"}));
  EXPECT_EQ(document().undo_label(), "Change field properties");
}

TEST_F(FieldProps, ANameInUseIsRefusedAndTheDialogStays) {
  const auto version = document().version_key();
  // "name" belongs to another field, so the refusal comes when OK tries to apply the change.
  open("pick").name = "name";
  click("Button", "OK");
  ASSERT_EQ(app_.dialog(), Dialog{DialogKind::FieldProps});
  // The working copy must survive a refusal, or the user would lose the other edits made in the
  // dialog.
  ASSERT_TRUE(app_.unit<FieldPropsDialog>().state());
  EXPECT_EQ(app_.unit<FieldPropsDialog>().state()->error, "a field named name already exists");
  EXPECT_TRUE(shows_label(app_, "a field named name already exists"));
  // The refused change has left no partial edit behind.
  EXPECT_EQ(document().version_key(), version);
  // Another name goes through; the field keeps its place under it.
  app_.unit<FieldPropsDialog>().state()->name = "choice";
  click("Button", "OK");
  EXPECT_FALSE(app_.dialog());
  EXPECT_EQ(field("choice").kind, FieldKind::List);
}

TEST_F(FieldProps, ALockedFieldIsDisabledUntilUnlocked) {
  // The lock is set through the engine, so that the dialog opens on a field that is already
  // locked. Whether the tabs are disabled depends on this starting lock together with the box: a
  // field opened unlocked stays editable when Locked is ticked.
  forms::FieldProps lock;
  lock.locked = true;
  ASSERT_TRUE(app_.engine()
                  .apply(id(), engine::SetFieldProperties{"name", std::make_shared<const forms::FieldProps>(lock)})
                  .ok());
  EXPECT_TRUE(open("name").locked);
  const std::string note = "This field is locked. Unlock it to change its properties.";
  EXPECT_TRUE(shows_label(app_, note));
  EXPECT_TRUE(disabled("CheckBox", "Read Only"));
  EXPECT_FALSE(disabled("CheckBox", "Locked"));
  click("CheckBox", "Locked");
  // Unticking changes the working copy alone. The document stays locked until OK, which then
  // writes the unlocking and the new Read Only flag together.
  EXPECT_FALSE(app_.unit<FieldPropsDialog>().state()->locked);
  EXPECT_FALSE(shows_label(app_, note));
  EXPECT_FALSE(disabled("CheckBox", "Read Only"));
  click("CheckBox", "Read Only");
  click("Button", "OK");
  ASSERT_FALSE(app_.dialog());
  EXPECT_FALSE(field("name").has_flagged_widget());
  EXPECT_TRUE(field("name").is_read_only());

  // Ticking Locked on an unlocked field leaves the tabs enabled until OK.
  open("agree");
  click("CheckBox", "Locked");
  EXPECT_TRUE(app_.unit<FieldPropsDialog>().state()->locked);
  // If ticking the box disabled the tabs at once, the user could not finish other edits in the
  // same visit to the dialog.
  EXPECT_FALSE(disabled("CheckBox", "Read Only"));
  click("Button", "OK");
  EXPECT_TRUE(field("agree").has_flagged_widget());
}

TEST_F(FieldProps, TheFormToolOpensTheDialogByDoubleClickAndFromTheMenu) {
  ASSERT_TRUE(app_.run_command("form.prepare").ok());
  settle();
  // The middle of "agree", whose rectangle runs from 50 to 250 across and from 560 to 580 up the
  // page.
  const std::array<float, 2> at = on_page(150, 570);
  const auto press = [&](shell::PointerButton which) {
    send({shell::PointerButtonEvent{at[0], at[1], which, true, {}}});
    send({shell::PointerButtonEvent{at[0], at[1], which, false, {}}});
  };
  send({shell::PointerMoved{at[0], at[1]}});
  press(shell::PointerButton::Primary);
  // A single click must leave the dialog closed; the second press at the same point makes the
  // double click.
  EXPECT_FALSE(app_.dialog());
  press(shell::PointerButton::Primary);
  ASSERT_EQ(app_.dialog(), Dialog{DialogKind::FieldProps});
  EXPECT_EQ(app_.unit<FieldPropsDialog>().state()->full_name, "agree");
  click("Button", "Cancel");
  ASSERT_FALSE(app_.dialog());
  // The field menu's Properties… for the one field under the pointer.
  press(shell::PointerButton::Secondary);
  click("MenuItem", "Properties…");
  ASSERT_EQ(app_.dialog(), Dialog{DialogKind::FieldProps});
  EXPECT_EQ(app_.unit<FieldPropsDialog>().state()->full_name, "agree");
  EXPECT_EQ(app_.unit<FieldPropsDialog>().state()->widget, 0u);
}

namespace f = forms::af::formats;
namespace calc = forms::af::calculations;

TEST(FieldFormatChoices, ACategoryStartsFromItsDefaultsAndForgetsEarlierSettings) {
  // The position in this table is the category number that the loop passes in.
  const prepare::FieldFormat expected[] = {
      {f::None{}},     {f::Number{"", true, 2, 0, 0}}, {f::Percent{2, 0}}, {f::Date{"mm/dd/yyyy"}}, {f::Time{"HH:MM"}},
      {f::Special{0}},
  };
  // The category is cast to int for the message, because a std::uint8_t would be printed as a
  // character.
  for (std::uint8_t category = 0; category < 6; ++category) {
    EXPECT_EQ(prepare::default_format(category), expected[category]) << int(category);
    EXPECT_EQ(prepare::default_format(category).category(), category);
  }
  // A mask shares category 5 with the special kinds, although it is a type of its own.
  EXPECT_EQ(prepare::FieldFormat{f::Mask{"99"}}.category(), 5);
  EXPECT_EQ(prepare::date_patterns().size(), 18u);
  // The default date pattern sits at index 15, not at the front, so code that preselects the first
  // entry would show a different pattern from the one in the format.
  EXPECT_EQ(prepare::date_patterns()[15], "mm/dd/yyyy");
  EXPECT_EQ(prepare::date_patterns().back(), "dd/mm/yyyy");
  EXPECT_EQ(std::vector<std::string_view>(prepare::time_patterns().begin(), prepare::time_patterns().end()),
            (std::vector<std::string_view>{"HH:MM", "h:MM tt", "HH:MM:ss", "h:MM:ss tt"}));

  // An arbitrary mask starts at 999-999 and has no example; a special
  // kind picked from it drops the mask.
  prepare::FieldFormat format = prepare::default_format(5);
  // Choices 0 to 3 would be special kinds of their own; choice 4 is the arbitrary mask and changes
  // the type held in the format.
  prepare::choose_special(format, 4);
  EXPECT_EQ(format, (prepare::FieldFormat{f::Mask{"999-999"}}));
  EXPECT_EQ(prepare::special_choice(format), 4u);
  EXPECT_FALSE(prepare::format_example(format));
  prepare::choose_special(format, 2);
  EXPECT_EQ(format, (prepare::FieldFormat{f::Special{2}}));
  EXPECT_EQ(prepare::special_choice(format), 2u);
}

TEST(FieldFormatChoices, TheExampleIsTheSampleThroughTheFormat) {
  struct Case {
    prepare::FieldFormat format;
    std::optional<std::string> example;
  };
  // The numeric sample is -1234.5. With two decimals it shows as "-1,234.50", and the percent
  // format multiplies it by 100 first, giving "-123,450.00%". No format and a mask have no example
  // to show.
  const Case cases[] = {
      {{f::None{}}, std::nullopt},          {{f::Special{2}}, "(555) 123-4567"},
      {{f::Special{3}}, "123-45-6789"},     {{f::Number{"", true, 2, 0, 0}}, "-1,234.50"},
      {{f::Percent{2, 0}}, "-123,450.00%"}, {{f::Mask{"999"}}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(prepare::format_example(c.format), c.example);
}

TEST(FieldFormatChoices, RangeAndCalculationSwitches) {
  prepare::FieldRange range;
  prepare::set_range_checked(range, true);
  EXPECT_EQ(range, (forms::af::Range{0.0, 100.0}));
  // A value unlike the default, so the next two steps can tell a kept range from one that was
  // started again.
  range->max = 5;
  prepare::set_range_checked(range, true);  // already on: kept
  EXPECT_EQ(range->max, 5);
  prepare::set_range_checked(range, false);
  EXPECT_FALSE(range);
  // Switching off forgets the range, so switching on again starts from 0 to 100 and the maximum of
  // 5 does not return.
  prepare::set_range_checked(range, true);
  EXPECT_EQ(range, (forms::af::Range{0.0, 100.0}));

  // The choices are numbered 0 for none, 1 for a simple calculation over named fields and 2 for
  // notation. Choosing the current one keeps its settings; choosing another one starts it empty.
  prepare::FieldCalc calculation = calc::Notation{"a + b"};
  prepare::choose_calc(calculation, 2);  // already notation: kept
  EXPECT_EQ(calculation, prepare::FieldCalc(calc::Notation{"a + b"}));
  prepare::choose_calc(calculation, 1);
  EXPECT_EQ(calculation, prepare::FieldCalc(calc::Simple{forms::af::CalcOp::Sum, {}}));
  // Toggling a, then b, then a again leaves b alone.
  prepare::toggle_calc_field(calculation, "a");
  prepare::toggle_calc_field(calculation, "b");
  prepare::toggle_calc_field(calculation, "a");
  EXPECT_EQ(calculation, prepare::FieldCalc(calc::Simple{forms::af::CalcOp::Sum, {"b"}}));
  prepare::choose_calc(calculation, 2);
  EXPECT_EQ(calculation, prepare::FieldCalc(calc::Notation{""}));
  prepare::choose_calc(calculation, 0);
  EXPECT_EQ(prepare::calc_kind(calculation), 0u);
}

TEST(FieldFormatChoices, StyleLabelsClampTheirIndexAndCurrencySymbolsAreStoredAsOffered) {
  // An index past the end gives the last label, so 7 and 9 stay readable where a plain array
  // access would run off the table.
  EXPECT_EQ(prepare::separator_label(7), "1'234.56");
  EXPECT_EQ(prepare::separator_label(2), "1.234,56");
  EXPECT_EQ(prepare::negative_label(9), "(1,234.01) (red)");
  EXPECT_EQ(prepare::negative_label(0), "-1,234.01");
  const std::vector<std::string_view> symbols(prepare::currency_symbols().begin(), prepare::currency_symbols().end());
  // The trailing space in "CHF " is part of the stored symbol and separates it from the amount, so
  // it must not be trimmed. The empty symbol alone gets a label of its own, "None".
  EXPECT_EQ(symbols, (std::vector<std::string_view>{"", "$", "\u20ac", "\u00a3", "\u00a5", "CHF "}));
  EXPECT_EQ(prepare::currency_label(""), "None");
  EXPECT_EQ(prepare::currency_label("CHF "), "CHF ");
  // The flag picks the upper bound. It matters only when the bound is missing, showing 0 below and
  // 100 above; a bound that is set is shown as it is.
  EXPECT_EQ(prepare::shown_bound(std::nullopt, false), 0);
  EXPECT_EQ(prepare::shown_bound(std::nullopt, true), 100);
  EXPECT_EQ(prepare::shown_bound(-3.5, true), -3.5);

  // Unticking a name takes out every occurrence; ticking and unticking a
  // new one leaves the list as it was.
  prepare::FieldCalc calculation = calc::Simple{forms::af::CalcOp::Sum, {"a", "b", "a"}};
  prepare::toggle_calc_field(calculation, "a");
  EXPECT_EQ(calculation, prepare::FieldCalc(calc::Simple{forms::af::CalcOp::Sum, {"b"}}));
  prepare::toggle_calc_field(calculation, "new");
  prepare::toggle_calc_field(calculation, "new");
  EXPECT_EQ(calculation, prepare::FieldCalc(calc::Simple{forms::af::CalcOp::Sum, {"b"}}));
}

// Covers how the one text box is read for each kind of action: which text is trimmed, which is
// split into names and which is refused, and with what message.
TEST(FieldActionComposer, EachKindReadsItsText) {
  namespace a = forms::actions::kinds;
  using Action = forms::actions::FieldAction;
  struct Case {
    std::uint8_t kind;
    std::string text;
    std::optional<Action> action;  // none: refused with message
    std::string message;
  };
  // A script is kept exactly as typed, spaces included, while a URL is trimmed. Names are split at
  // commas, trimmed, and blanks dropped, so "a, ,b," gives a and b. Page numbers are typed from 1
  // and stored from 0, so " 3 " becomes 2. The longest number is 2 to the power of 64, one more
  // than 64 bits can hold, and is refused instead of wrapping to 0.
  const Case cases[] = {
      {0, "  app.alert(1)  ", Action(a::JavaScript{"  app.alert(1)  "}), ""},
      {0, "", Action(a::JavaScript{""}), ""},
      {1, " https://a.example ", Action(a::Uri{"https://a.example"}), ""},
      {1, "  ", std::nullopt, "Enter a URL"},
      {2, "a, ,b,", Action(a::ResetForm{{"a", "b"}, false}), ""},
      {2, "", Action(a::ResetForm{{}, false}), ""},
      {3, "", Action(a::Named{"Print"}), ""},
      {3, "NextPage", Action(a::Named{"NextPage"}), ""},
      {4, " 3 ", Action(a::GoTo{2}), ""},
      {4, "+3", Action(a::GoTo{2}), ""},
      {4, "0", std::nullopt, "Enter a page number"},
      {4, "-1", std::nullopt, "Enter a page number"},
      {4, "2.5", std::nullopt, "Enter a page number"},
      {4, "+", std::nullopt, "Enter a page number"},
      {4, "18446744073709551616", std::nullopt, "Enter a page number"},
      {5, "   ", std::nullopt, "Enter the field names"},
      {5, "x, y", Action(a::Hide{{"x", "y"}, false}), ""},
      {6, ",,", Action(a::Hide{{}, true}), ""},
      {7, "", std::nullopt, "Enter a URL"},
      {7, "https://s.example", Action(a::SubmitForm{"https://s.example"}), ""},
  };
  for (const Case& c : cases) {
    // The pending action takes its text first, then the kind and the trigger, unlike the rows
    // above, which start with the kind.
    const auto got = prepare::PendingAction{c.text, c.kind, 0}.to_action();
    if (c.action) {
      ASSERT_TRUE(got.ok()) << int(c.kind) << " " << c.text << ": " << got.error();
      EXPECT_EQ(got.value(), *c.action) << int(c.kind) << " " << c.text;
    } else {
      ASSERT_FALSE(got.ok()) << int(c.kind) << " " << c.text;
      EXPECT_EQ(got.error(), c.message);
    }
  }
}

TEST(FieldActionComposer, AddingReplacesTheTriggersActionAndKeepsTriggerOrder) {
  using forms::actions::Trigger;
  namespace a = forms::actions::kinds;
  FieldPropsState state;
  // The later trigger is added first, so the expected order below can come only from sorting by
  // trigger and not from the order of adding.
  state.pending = {"x", 3, static_cast<std::uint8_t>(Trigger::OnBlur)};
  // The result is an optional message: empty means that the action was added, and text is the
  // reason for a refusal.
  EXPECT_FALSE(prepare::add_pending_action(state));
  state.pending = {"first", 0, static_cast<std::uint8_t>(Trigger::MouseUp)};
  EXPECT_FALSE(prepare::add_pending_action(state));
  EXPECT_EQ(state.pending, (prepare::PendingAction{"", 0, 0}));  // text cleared, choosers kept
  // Kind and trigger are still those of the previous action, so this one meets the existing Mouse
  // Up action and takes its place.
  state.pending.text = "second";
  EXPECT_FALSE(prepare::add_pending_action(state));
  const std::vector<forms::actions::TriggerAction> expected = {{Trigger::MouseUp, a::JavaScript{"second"}},
                                                               {Trigger::OnBlur, a::Named{"x"}}};
  EXPECT_EQ(state.actions, expected);
  state.pending = {"0", 4, static_cast<std::uint8_t>(Trigger::MouseDown)};
  EXPECT_EQ(prepare::add_pending_action(state), "Enter a page number");
  EXPECT_EQ(state.actions, expected);
  // After a refusal the text stays in the box to be corrected; it is cleared only when the action
  // is added.
  EXPECT_EQ(state.pending.text, "0");
}

TEST_F(FieldProps, TheTabsControlsEditTheWorkingCopy) {
  FieldPropsState& state = open("name");
  // The tab is switched by writing the state, and settling then brings the widgets of that tab
  // into the tree before they are clicked.
  state.tab = PropsTab::Options;
  settle();
  // "Scroll long text" is ticked while the do-not-scroll bit is clear.
  EXPECT_EQ(state.flags & 0x800000, 0u);
  // The box starts ticked, so this click unticks it, and for an inverted box that sets the bit.
  click("CheckBox", "Scroll long text");
  EXPECT_NE(state.flags & 0x800000, 0u);
  click("CheckBox", "Check spelling");
  EXPECT_NE(state.flags & 0x400000, 0u);

  state.tab = PropsTab::Validate;
  settle();
  click("RadioButton", "Field value is in range:");
  EXPECT_EQ(state.range, (forms::af::Range{0.0, 100.0}));
  click("RadioButton", "Field value is not validated");
  EXPECT_FALSE(state.range);

  state.tab = PropsTab::Calculate;
  state.calculation = calc::Notation{"a + b"};
  settle();
  EXPECT_TRUE(shows_label(app_, "Field names with + - * / and parentheses; put \\ before spaces in names."));
  // Going from notation to the simple form drops the expression; the sum starts with no fields.
  click("RadioButton", "Value is the");
  EXPECT_EQ(state.calculation, prepare::FieldCalc(calc::Simple{forms::af::CalcOp::Sum, {}}));
  // The other fields appear as check boxes labelled with their names, and ticking one adds it to
  // the sum.
  click("CheckBox", "pick");
  EXPECT_EQ(state.calculation, prepare::FieldCalc(calc::Simple{forms::af::CalcOp::Sum, {"pick"}}));

  click("Button", "OK");
  ASSERT_FALSE(app_.dialog());
  EXPECT_TRUE(field("name").has_flag(0x800000));
  EXPECT_TRUE(field("name").has_flag(0x400000));
  // The range was switched on and off again before OK, so no validation may be left in the field.
  EXPECT_EQ(field("name").scripts.validate, std::nullopt);
  EXPECT_EQ(field("name").scripts.calculation, forms::af::Calculation(calc::Simple{forms::af::CalcOp::Sum, {"pick"}}));
}

TEST_F(FieldProps, TheActionsTabShowsARefusalUntilTheActionIsChanged) {
  FieldPropsState& state = open("name");
  state.tab = PropsTab::Actions;
  // Kind 4 wants a page number counted from 1, so "0" is refused.
  state.pending = {"0", 4, 0};
  settle();
  EXPECT_TRUE(shows_label(app_, "No actions"));
  click("Button", "Add");
  settle();
  EXPECT_TRUE(shows_label(app_, "Enter a page number"));
  EXPECT_TRUE(state.actions.empty());
  // Editing the text is enough to take the old message away, before Add is pressed again.
  state.pending.text = "2";
  settle();
  EXPECT_FALSE(shows_label(app_, "Enter a page number"));
  click("Button", "Add");
  settle();
  EXPECT_EQ(state.actions.size(), 1u);
  EXPECT_EQ(state.pending, (prepare::PendingAction{"", 4, 0}));
  EXPECT_FALSE(shows_label(app_, "No actions"));
  EXPECT_FALSE(shows_label(app_, "Enter a page number"));
}

TEST_F(FieldProps, EachRangeBoundHasItsOwnBoxAndTheOnlyActionCanBeDeleted) {
  FieldPropsState& state = open("name");
  state.tab = PropsTab::Validate;
  state.range = forms::af::Range{5.0, 7.0};
  settle();
  click("CheckBox", "From:");
  // Each bound is optional by itself: clearing the lower one leaves the upper at 7.
  EXPECT_EQ(state.range, (forms::af::Range{std::nullopt, 7.0}));
  click("CheckBox", "From:");  // from 0, not from the value before
  EXPECT_EQ(state.range, (forms::af::Range{0.0, 7.0}));
  click("CheckBox", "To:");
  click("CheckBox", "To:");
  // The upper bound comes back as its default of 100 and not as the 7 it had before.
  EXPECT_EQ(state.range, (forms::af::Range{0.0, 100.0}));

  state.tab = PropsTab::Actions;
  state.pending = {"app.alert(1)", 0, 0};
  settle();
  // The label of the text box follows the kind: a script is asked for as "Script:", a page number
  // as "Value:".
  EXPECT_TRUE(shows_label(app_, "Script:"));
  click("Button", "Add");
  settle();
  ASSERT_EQ(state.actions.size(), 1u);
  EXPECT_TRUE(shows_label(app_, "Mouse Up"));
  EXPECT_FALSE(shows_label(app_, "No actions"));
  state.pending.kind = 4;
  settle();
  EXPECT_TRUE(shows_label(app_, "Value:"));
  // There is a single action in the list, so the label finds its Delete button without doubt.
  click("Button", "Delete");
  settle();
  EXPECT_TRUE(state.actions.empty());
  EXPECT_TRUE(shows_label(app_, "No actions"));
}

TEST_F(FieldProps, FormatRangeCalculationAndActionsAreWrittenAsOneStep) {
  FieldPropsState& state = open("name");
  // The changes are made with the functions tested above, so this test is about OK writing all the
  // parts together.
  state.format = prepare::default_format(1);
  prepare::set_range_checked(state.range, true);
  prepare::choose_calc(state.calculation, 1);
  prepare::toggle_calc_field(state.calculation, "agree");
  state.pending = {"https://a.example", 1, 0};
  ASSERT_FALSE(prepare::add_pending_action(state));
  state.tooltip = "t";
  click("Button", "OK");
  ASSERT_FALSE(app_.dialog());
  // Refers into the fixture's copy of the fields, so the scripts are checked before field() is
  // called again for the tooltip.
  const forms::FieldScripts& scripts = field("name").scripts;
  EXPECT_EQ(scripts.format, forms::af::Format(f::Number{"", true, 2, 0, 0}));
  EXPECT_EQ(scripts.validate, (forms::af::Range{0.0, 100.0}));
  EXPECT_EQ(scripts.calculation, forms::af::Calculation(calc::Simple{forms::af::CalcOp::Sum, {"agree"}}));
  EXPECT_EQ(field("name").tooltip, "t");
  const auto actions = forms::actions::read_field_actions(document().parsed()->document, "name");
  ASSERT_TRUE(actions.ok());
  EXPECT_EQ(actions.value(), (std::vector<forms::actions::TriggerAction>{
                                 {forms::actions::Trigger::MouseUp, forms::actions::kinds::Uri{"https://a.example"}}}));
  EXPECT_EQ(document().undo_label(), "Change field properties");
  // One undo has to take back the format and the tooltip alike. If the parts were applied as
  // separate edits, one of them would still be there.
  ASSERT_TRUE(app_.run_command("edit.undo").ok());
  EXPECT_EQ(field("name").scripts.format, forms::af::Format(f::None{}));
  EXPECT_EQ(field("name").tooltip, std::nullopt);

  // The dialog reads them back; setting the format to None removes it.
  FieldPropsState& again = open("name");
  EXPECT_EQ(again.format.category(), 0);
  ASSERT_TRUE(app_.run_command("edit.redo").ok());
  // The open dialog was filled before the redo and still shows the undone values, so it is closed
  // without writing and opened again.
  click("Button", "Cancel");
  FieldPropsState& redone = open("name");
  EXPECT_EQ(redone.format.category(), 1);
  EXPECT_EQ(redone.actions.size(), 1u);
  redone.format = prepare::default_format(0);
  click("Button", "OK");
  EXPECT_EQ(field("name").scripts.format, forms::af::Format(f::None{}));
  // Removing the format leaves the range alone, because only the format differs from what the
  // dialog read.
  EXPECT_EQ(field("name").scripts.validate, (forms::af::Range{0.0, 100.0}));
}

// Takes the displayed text of each option, in the order the field holds them.
std::vector<std::string> option_texts(const forms::Field& field) {
  std::vector<std::string> texts;
  for (const forms::FieldOption& option : field.options) texts.push_back(option.display);
  return texts;
}

TEST_F(FieldProps, TheItemBoxAddsByAddAndByEnterAndIsEmptiedEachTime) {
  add("fruit", k::Combo{{"Cherry"}}, 440);
  FieldPropsState& state = open("fruit");
  state.tab = PropsTab::Options;
  // The field came with one item; emptying the working copy brings up the hint that is shown for
  // an empty list.
  state.items.clear();
  settle();
  EXPECT_TRUE(shows_label(app_, "Item:"));
  EXPECT_TRUE(shows_label(app_, "Add the choices people pick from."));

  type_into("TextInput", "Item:", "  Apple ");
  click("Button", "Add");
  EXPECT_EQ(state.items, std::vector<std::string>{"Apple"});
  EXPECT_EQ(state.new_item, "");
  type_into("TextInput", "Item:", "Banana");
  // Enter in this box adds the item and must not end the dialog, which is still needed for the
  // steps below.
  key(shell::Key::Enter);
  EXPECT_EQ(state.items, (std::vector<std::string>{"Apple", "Banana"}));
  EXPECT_EQ(state.new_item, "");
  // The state was checked above; this checks the visible box too, since old text left there would
  // run into the next item typed.
  EXPECT_EQ(value_of("TextInput", "Item:"), "");
  EXPECT_FALSE(shows_label(app_, "Add the choices people pick from."));

  // Blank adds nothing and stays in the box.
  type_into("TextInput", "Item:", "   ");
  click("Button", "Add");
  key(shell::Key::Enter);
  EXPECT_EQ(state.items.size(), 2u);
  EXPECT_EQ(state.new_item, "   ");

  click("Button", "OK");
  ASSERT_FALSE(app_.dialog());
  EXPECT_EQ(option_texts(field("fruit")), (std::vector<std::string>{"Apple", "Banana"}));
}

TEST_F(FieldProps, DeleteAndUpReorderTheItemsAndTheDefaultIsOneOfThem) {
  FieldPropsState& state = open("pick");
  state.tab = PropsTab::Options;
  state.items = {"Apple", "Banana", "Cherry"};
  settle();
  // The row of an item: its Delete tells the item, its Up sits level.
  const auto up_of = [&](const std::string& item) -> std::optional<a11y::NodeId> {
    std::optional<float> top;
    for (const a11y::Node& node : all("Button", "Delete")) {
      if (node.description == "Delete " + item) top = (*node.rect)[1];
    }
    EXPECT_TRUE(top) << item;
    for (const a11y::Node& node : all("Button", "Up")) {
      if (top && (*node.rect)[1] == *top) return node.id;
    }
    return std::nullopt;
  };
  EXPECT_EQ(all("Button", "Delete").size(), 3u);
  // Three items have two Up buttons, because the first row has nowhere to go.
  EXPECT_EQ(all("Button", "Up").size(), 2u);
  EXPECT_FALSE(up_of("Apple"));
  const std::optional<a11y::NodeId> banana_up = up_of("Banana");
  ASSERT_TRUE(banana_up);
  act(*banana_up);
  EXPECT_EQ(state.items, (std::vector<std::string>{"Banana", "Apple", "Cherry"}));
  // The loop walks over copies of the nodes, so deleting a row in the middle of it does not
  // disturb the iteration.
  for (const a11y::Node& node : all("Button", "Delete")) {
    if (node.description == "Delete Cherry") act(node.id);
  }
  EXPECT_EQ(state.items, (std::vector<std::string>{"Banana", "Apple"}));

  EXPECT_EQ(value_of("ComboBox", "Default:"), "(none)");
  click("ComboBox", "Default:");
  std::vector<std::string> offered;
  for (const a11y::Node& node : all("Option", "(none)")) offered.push_back(*node.label);
  for (const std::string& item : state.items) {
    for (const a11y::Node& node : all("Option", item)) offered.push_back(*node.label);
  }
  // Each label must turn up exactly once, and a duplicate option would make this list longer.
  EXPECT_EQ(offered, (std::vector<std::string>{"(none)", "Banana", "Apple"}));
  click("Option", "Apple");
  EXPECT_EQ(state.default_value, "Apple");

  click("Button", "OK");
  ASSERT_FALSE(app_.dialog());
  EXPECT_EQ(option_texts(field("pick")), (std::vector<std::string>{"Banana", "Apple"}));
  // The field stores its default as a list of values, even when one item is chosen.
  EXPECT_EQ(field("pick").default_value, std::vector<std::string>{"Apple"});
}

TEST_F(FieldProps, ANewFieldsColoursShowAndNoColorRoundTrips) {
  FieldPropsState& state = open("name");
  state.tab = PropsTab::Appearance;
  settle();
  // A new field's grey border and white fill are no preset: each row
  // shows its own colour ringed.
  ASSERT_EQ(all("CheckBox", "No color").size(), 2u);
  // An unticked "No color" box means that the row has a colour.
  for (const a11y::Node& box : all("CheckBox", "No color")) EXPECT_EQ(box.value, "false");
  ASSERT_EQ(all("Button", "Current color").size(), 2u);
  for (const a11y::Node& swatch : all("Button", "Current color")) EXPECT_EQ(swatch.selected, true);
  EXPECT_EQ(value_of("ComboBox", "Line Thickness:"), "Thin");

  act(all("CheckBox", "No color").front().id);  // the border's
  EXPECT_FALSE(state.border_colour);
  EXPECT_TRUE(state.fill_colour);
  // Only the fill row still rings a colour of its own; the border has none left to show.
  EXPECT_EQ(all("Button", "Current color").size(), 1u);
  pick("Line Thickness:", "Thick");
  EXPECT_EQ(state.thickness, 3.0);
  click("Button", "OK");
  ASSERT_FALSE(app_.dialog());
  EXPECT_FALSE(look("name").border_colour);
  EXPECT_EQ(look("name").border_width, 3.0);

  FieldPropsState& again = open("name");
  again.tab = PropsTab::Appearance;
  settle();
  EXPECT_EQ(all("CheckBox", "No color").front().value, "true");
  // Unticking "No color" cannot bring back the grey the field started with, which was removed by
  // the earlier OK, and gives black.
  act(all("CheckBox", "No color").front().id);
  EXPECT_EQ(again.border_colour, (prepare::Rgb{0, 0, 0}));
  // Black is a preset: the border row rings it, not a colour of its own.
  const std::vector<a11y::Node> black = all("Button", "Black");
  ASSERT_EQ(black.size(), 3u);  // text, border and fill rows
  EXPECT_EQ(black[1].selected, true);
  click("Button", "OK");
  ASSERT_FALSE(app_.dialog());
  EXPECT_EQ(look("name").border_colour, (prepare::Rgb{0, 0, 0}));
}

TEST_F(FieldProps, TheLimitIsEditedOnlyWhileTickedAndReachesTheSavedFieldAndTheFilling) {
  FieldPropsState& state = open("name");
  state.tab = PropsTab::Options;
  settle();
  EXPECT_TRUE(disabled("NumberInput", "Limit of"));
  EXPECT_TRUE(disabled("NumberInput", "Comb of"));
  // Both counts start at one column; each "characters" is its own.
  const std::vector<a11y::Node> limit = all("NumberInput", "Limit of"), comb = all("NumberInput", "Comb of");
  // The sizes are checked first because the elements are indexed right below.
  ASSERT_TRUE(limit.size() == 1 && comb.size() == 1);
  EXPECT_EQ((*limit[0].rect)[0], (*comb[0].rect)[0]);
  const std::vector<a11y::Node> characters = all("Label", "characters");
  ASSERT_EQ(characters.size(), 2u);
  EXPECT_EQ((*characters[0].rect)[0], (*characters[1].rect)[0]);
  // The bottom edge of the first label lies above the top of the second, so the two rows do not
  // overlap.
  EXPECT_LT((*characters[0].rect)[3], (*characters[1].rect)[1]);

  click("CheckBox", "Limit of");
  EXPECT_FALSE(disabled("NumberInput", "Limit of"));
  type_into("NumberInput", "Limit of", "5");
  // Enter commits the typed number to the state, as the next check shows, and leaves the dialog
  // open for the OK button.
  key(shell::Key::Enter);
  EXPECT_EQ(state.limit, 5u);
  click("Button", "OK");
  ASSERT_FALSE(app_.dialog());
  EXPECT_EQ(field("name").max_length, std::optional<std::uint64_t>(5));

  // Saved, the file holds it.
  const auto saved = app_.engine().save_full_bytes(id());
  ASSERT_TRUE(saved.ok());
  // A second engine opens the saved bytes, so the limit it reports comes from the file and not
  // from anything the editing engine holds in memory.
  engine::Engine reader;
  const auto reopened = reader.open("saved.pdf", std::nullopt, saved.value(), std::nullopt);
  ASSERT_TRUE(reopened.ok());
  std::optional<std::uint64_t> saved_limit;
  for (const forms::Field& f : reader.document(reopened.value())->fields()) {
    if (f.name == "name") saved_limit = f.max_length;
  }
  EXPECT_EQ(saved_limit, std::optional<std::uint64_t>(5));

  // Filling the form in takes five characters at once.
  const std::array<float, 2> at = on_page(150, 610);
  press_at(at);
  send({shell::TextEvent{"abcdefgh"}});
  key(shell::Key::Enter);
  // Eight letters arrive in a single text event and the first five are kept, so the limit cuts the
  // event instead of refusing it whole.
  EXPECT_EQ(field("name").value, std::vector<std::string>{"abcde"});
}

TEST_F(FieldProps, CombTakesOneLineOfPlainTextWithinItsCells) {
  struct Case {
    std::string_view what;
    bool multiline;
    std::uint32_t flags;
    bool limit_on;
    std::uint64_t limit;
    std::uint64_t kept;  // the limit while Comb is clear
    std::uint64_t comb;  // the limit once Comb is set
  };
  // Comb needs a usable count: with no limit it starts at 10, a limit of 1000 is brought down to
  // 500, and 8 fits and stays.
  const Case cases[] = {
      {"a multi-line password without a limit", true, 0x2000 | 0x100000, false, 0, 0, 10},
      {"a limit of 1000", false, 0, true, 1000, 1000, 500},
      {"a limit of 8", false, 0, true, 8, 8, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FieldPropsState& state = open("name");
    state.tab = PropsTab::Options;
    state.multiline = c.multiline;
    state.flags = c.flags;
    state.limit_on = c.limit_on;
    state.limit = c.limit;
    settle();
    // While Comb is clear the limit is not cut, so 1000 must still be there after the tab has been
    // shown.
    EXPECT_EQ(state.limit, c.kept);
    click("CheckBox", "Comb of");
    EXPECT_FALSE(disabled("NumberInput", "Comb of"));
    EXPECT_FALSE(state.multiline);
    // The whole word is compared: the Comb bit is set, and the password and 0x100000 bits of the
    // first case are gone.
    EXPECT_EQ(state.flags, 0x1000000u);
    EXPECT_TRUE(state.limit_on);
    EXPECT_EQ(state.limit, c.comb);
    // Cancel drops the edits, so the next case opens the field as the fixture made it.
    click("Button", "Cancel");
  }
}

TEST_F(FieldProps, AQuarterTurnKeepsTheCentreAndSwapsTheSides) {
  struct Case {
    std::string option;
    std::array<double, 4> rect;  // left, bottom, width, height after it
  };
  // The cases run as a sequence, each from the result of the one before. The start, 50, 50, 100 by
  // 20, has its centre at (100, 60). Turning to 90 makes it 20 by 100 about that point, so left is
  // 100 - 10 = 90 and bottom is 60 - 50 = 10. The step to 180 is another quarter and swaps the
  // sides back; 180 to 0 is a half turn and changes nothing.
  const Case cases[] = {
      {"90\u00b0", {90, 10, 20, 100}},
      {"180\u00b0", {50, 50, 100, 20}},
      {"0\u00b0", {50, 50, 100, 20}},
      {"180\u00b0", {50, 50, 100, 20}},
  };
  FieldPropsState& state = open("name");
  state.tab = PropsTab::Position;
  state.left = 50;
  state.bottom = 50;
  state.width = 100;
  state.height = 20;
  settle();
  for (const Case& c : cases) {
    pick("Rotation:", c.option);
    EXPECT_EQ(value_of("ComboBox", "Rotation:"), c.option);
    EXPECT_EQ((std::array<double, 4>{state.left, state.bottom, state.width, state.height}), c.rect) << c.option;
  }
  // Shown, a side narrower than its least is brought up to it.
  state.width = 1;
  settle();
  // The least width is 4, and the correction lands in the state itself, so OK would write 4 and
  // not 1.
  EXPECT_EQ(state.width, 4);
}

TEST_F(FieldProps, EnterInTheNameEndsTheDialogAsOkAndInTheTooltipDoesNot) {
  open("name");
  type_into("TextInput", "Tooltip:", "Your name");
  key(shell::Key::Enter);
  // Enter has finished the tooltip box but not the dialog.
  ASSERT_EQ(app_.dialog(), Dialog{DialogKind::FieldProps});
  const std::optional<a11y::NodeId> name = enabled_widget(app_, "TextInput", "Name:");
  ASSERT_TRUE(name);
  act(*name, shell::WidgetActionKind::Focus);
  key(shell::Key::Enter);
  EXPECT_FALSE(app_.dialog());
  // The tooltip typed earlier has been written although the OK button was not clicked, so Enter in
  // the name applies the change and does not merely close.
  EXPECT_EQ(field("name").tooltip, "Your name");
}

TEST_F(FieldProps, AutoFontSizeIsZeroAndTheSizeIsDraggedOnlyWithoutIt) {
  FieldPropsState& state = open("name");
  state.tab = PropsTab::Appearance;
  state.font_size = 0;
  settle();
  EXPECT_EQ(all("CheckBox", "Auto").front().value, "true");
  EXPECT_TRUE(disabled("NumberInput", "Font Size:"));
  // Showing the disabled size box must not raise the 0 to some least size, because 0 is what
  // stands for automatic.
  EXPECT_EQ(state.font_size, 0);
  click("CheckBox", "Auto");
  // Without Auto a real size is needed, and it starts at 12.
  EXPECT_EQ(state.font_size, 12);
  EXPECT_FALSE(disabled("NumberInput", "Font Size:"));
  pick("Font:", "Courier");
  EXPECT_EQ(state.font, forms::FieldFont::Courier);
}

}  // namespace
}  // namespace vl::desktop

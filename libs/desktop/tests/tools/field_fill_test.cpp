// Filling form fields on the page: the calendar's month grid, the Tab
// order, what a click on each kind of widget does and what an editor's
// value commits, the editor's text size on the screen; and in the
// application on corpus and built forms: a click opens the editor, whose
// line stays centred in a widget shorter than it, typed text is filled
// in by Tab, check boxes and radio buttons toggle, a maximum length
// holds, a push button resets, read-only and protected forms refuse, a day
// picked in the calendar fills a date field, a list of 10,000 choices
// narrows to a search, and each other push-button action (a script,
// hiding, submitting, a menu item, printing, an icon) does what it says,
// the value being typed filled in first.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app_window_fixture.hpp"
#include "dialogs/js_console/js_console_dialog.hpp"
#include "dialogs/link_confirm/link_confirm_prompt.hpp"
#include "engine/form_edits.hpp"
#include "forms/actions/field_actions.hpp"
#include "locked_pdf.hpp"
#include "support/open_save.hpp"
#include "testkit/small_pdfs.hpp"
#include "testkit/xfa_forms.hpp"
#include "tools/field_fill/calendar.hpp"
#include "tools/field_fill/choice_list.hpp"
#include "tools/field_fill/field_fill_tool.hpp"
#include "tools/field_fill/inline_editor.hpp"
#include "tools/field_fill/popup_place.hpp"
#include "tools/field_fill/tab_order.hpp"
#include "tools/form_fields/form_fields_tool.hpp"
#include "widget_lookup.hpp"

namespace vl::desktop {
namespace {

namespace fs = std::filesystem;
namespace fv = forms::field_values;
using forms::FieldKind;
using forms_ui::YearMonth;

TEST(Calendar, MonthGridsWeekdaysAndSteps) {
  const struct {
    YearMonth month;
    std::uint32_t blanks, days, rows;
  } grids[] = {
      {{2024, 2}, 4, 29, 5},   // a leap February starting on a Thursday
      {{2026, 2}, 0, 28, 4},   // starts on a Sunday: exactly four weeks
      {{2025, 3}, 6, 31, 6},   // 31 days from a Saturday: 42 cells
      {{1969, 12}, 1, 31, 5},  // before 1970: negative day numbers
      {{2000, 2}, 2, 29, 5},   // a leap year by 400
      {{1900, 2}, 4, 28, 5},   // no leap year by 100
  };
  for (const auto& row : grids) {
    const forms_ui::MonthGrid grid = forms_ui::month_grid(row.month);
    EXPECT_EQ(grid.leading_blanks, row.blanks) << row.month.year << "-" << row.month.month;
    EXPECT_EQ(grid.days, row.days) << row.month.year << "-" << row.month.month;
    EXPECT_EQ(grid.rows(), row.rows) << row.month.year << "-" << row.month.month;
    EXPECT_EQ(grid.cells % 7, 0u);
  }
  EXPECT_EQ(forms_ui::days_from_civil(1970, 1, 1), 0);
  EXPECT_EQ(forms_ui::days_from_civil(1969, 12, 31), -1);
  EXPECT_EQ(forms_ui::days_from_civil(2000, 3, 1), 11017);
  EXPECT_EQ(forms_ui::weekday_of(forms_ui::days_from_civil(1969, 12, 31)), 3u);  // a Wednesday
  EXPECT_EQ(forms_ui::weekday_of(forms_ui::days_from_civil(1600, 1, 1)), 6u);    // a Saturday

  EXPECT_EQ(forms_ui::previous_month({2025, 1}), (YearMonth{2024, 12}));
  EXPECT_EQ(forms_ui::next_month({2025, 12}), (YearMonth{2026, 1}));
  EXPECT_EQ(forms_ui::next_month({2025, 6}), (YearMonth{2025, 7}));
  EXPECT_EQ(forms_ui::month_name(2), "February");
  EXPECT_EQ(forms_ui::month_name(0), "January");  // held to 1..12
  EXPECT_EQ(forms_ui::month_name(13), "December");

  const YearMonth today{2026, 12};
  EXPECT_EQ(forms_ui::initial_view_month("02/29/2024", "mm/dd/yyyy", today), (YearMonth{2024, 2}));
  EXPECT_EQ(forms_ui::initial_view_month("02/30/2024", "mm/dd/yyyy", today), today);  // no such day
  EXPECT_EQ(forms_ui::initial_view_month("", "mm/dd/yyyy", today), today);
}

forms::Widget widget_on(std::optional<std::uint64_t> page, bool hidden = false) {
  forms::Widget widget;
  widget.page = page;
  widget.hidden = hidden;
  widget.rect = {100, 100, 200, 120};
  return widget;
}

forms::Field field(std::string name, FieldKind kind, std::vector<forms::Widget> widgets, std::uint32_t flags = 0) {
  forms::Field f;
  f.name = std::move(name);
  f.kind = kind;
  f.flags = flags;
  f.widgets = std::move(widgets);
  return f;
}

TEST(TabOrder, PageByPageInFieldOrderFillableOnlyAndWrapping) {
  const std::vector<forms::Field> fields = {
      field("second page", FieldKind::Text, {widget_on(1)}),                              // 0
      field("first", FieldKind::Text, {widget_on(0)}),                                    // 1
      field("box", FieldKind::CheckBox, {widget_on(0)}),                                  // 2: not typed into
      field("locked", FieldKind::Text, {widget_on(0)}, forms::kFlagReadOnly),             // 3: read-only
      field("both", FieldKind::Combo, {widget_on(1), widget_on(0), widget_on(0, true)}),  // 4: one hidden
      field("nowhere", FieldKind::Text, {widget_on(std::nullopt)}),                       // 5: on no page
      field("list", FieldKind::List, {widget_on(0)}),                                     // 6
  };
  using forms_ui::TabStop;
  const std::vector<TabStop> stops = forms_ui::tab_stops(fields);
  const std::vector<TabStop> expected = {{1, 0, 0}, {4, 1, 0}, {6, 0, 0}, {0, 0, 1}, {4, 0, 1}};
  EXPECT_EQ(stops, expected);

  const struct {
    std::size_t field, widget;
    bool forward;
    std::optional<TabStop> next;
  } moves[] = {
      {1, 0, true, TabStop{4, 1, 0}},  {6, 0, true, TabStop{0, 0, 1}},  // on to the next page
      {4, 0, true, TabStop{1, 0, 0}},                                   // the last wraps to the first
      {1, 0, false, TabStop{4, 0, 1}},                                  // Shift+Tab on the first goes to the last
      {0, 0, false, TabStop{6, 0, 0}}, {4, 2, true, TabStop{6, 0, 0}},  // a widget that is no stop: its field's first
      {2, 0, true, std::nullopt},                                       // a field with no stop
  };
  for (const auto& row : moves) {
    EXPECT_EQ(forms_ui::next_stop(stops, row.field, row.widget, row.forward), row.next)
        << row.field << "/" << row.widget << (row.forward ? " Tab" : " Shift+Tab");
  }
  EXPECT_EQ(forms_ui::next_stop({}, 0, 0, true), std::nullopt);
}

std::optional<forms::FieldValue> filled(const forms_ui::ClickOutcome& outcome) {
  const auto* toggle = std::get_if<forms_ui::clicks::Toggle>(&outcome);
  if (!toggle || !toggle->edit) return std::nullopt;
  const auto* fill = std::get_if<engine::FillField>(&toggle->edit->value());
  return fill ? std::optional(fill->value) : std::nullopt;
}

TEST(FillClick, EachKindOfWidget) {
  forms::Field box = field("box", FieldKind::CheckBox, {widget_on(0)});
  box.widgets[0].on_state = "Yes";
  forms::Field radio = field("pick", FieldKind::Radio, {widget_on(0), widget_on(0)}, forms::kFlagRadio);
  radio.widgets[0].on_state = "a";
  radio.widgets[1].on_state = "b";
  radio.value = {"a"};
  forms::Field kept = radio;
  kept.flags |= forms::kFlagNoToggleToOff;
  const forms::Field text = field("name", FieldKind::Text, {widget_on(0), widget_on(0)});

  // Check boxes turn over; a radio button is chosen, or the chosen one let go.
  EXPECT_EQ(filled(forms_ui::click_outcome(box, 0, true, std::nullopt)), forms::FieldValue(fv::Check{true}));
  box.value = {"Yes"};
  EXPECT_EQ(filled(forms_ui::click_outcome(box, 0, true, std::nullopt)), forms::FieldValue(fv::Check{false}));
  EXPECT_EQ(filled(forms_ui::click_outcome(radio, 1, true, std::nullopt)), forms::FieldValue(fv::Radio{"b"}));
  EXPECT_EQ(filled(forms_ui::click_outcome(radio, 0, true, std::nullopt)), forms::FieldValue(fv::Radio{}));
  // With no toggle to off the chosen one stays, and nothing is filled in.
  const forms_ui::ClickOutcome stays = forms_ui::click_outcome(kept, 0, true, std::nullopt);
  ASSERT_TRUE(std::holds_alternative<forms_ui::clicks::Toggle>(stays));
  EXPECT_FALSE(std::get<forms_ui::clicks::Toggle>(stays).edit);
  EXPECT_EQ(filled(forms_ui::click_outcome(kept, 1, true, std::nullopt)), forms::FieldValue(fv::Radio{"b"}));

  // Typed fields open the editor, unless it is already on that widget.
  const forms_ui::InlineEditor editing = forms_ui::InlineEditor::open(text, 0);
  EXPECT_TRUE(std::holds_alternative<forms_ui::clicks::Edit>(forms_ui::click_outcome(text, 0, true, std::nullopt)));
  EXPECT_TRUE(std::holds_alternative<forms_ui::clicks::Keep>(forms_ui::click_outcome(text, 0, true, editing)));
  EXPECT_TRUE(std::holds_alternative<forms_ui::clicks::Edit>(forms_ui::click_outcome(text, 1, true, editing)));

  // Refusals, security first.
  forms::Field read_only = text;
  read_only.flags = forms::kFlagReadOnly;
  const forms::Field button = field("go", FieldKind::PushButton, {widget_on(0)}, forms::kFlagPushButton);
  const struct {
    const forms::Field* field;
    bool allowed;
    std::string_view notice;
    std::string name;
  } refusals[] = {
      {&text, false, "The document's security settings don't allow filling in form fields", ""},
      {&box, false, "The document's security settings don't allow filling in form fields", ""},
      {&read_only, true, "{name} is read-only", "name"},
      {&button, true, "{name} has no action", "go"},
  };
  for (const auto& row : refusals) {
    const forms_ui::ClickOutcome outcome = forms_ui::click_outcome(*row.field, 0, row.allowed, std::nullopt);
    const auto* refused = std::get_if<forms_ui::clicks::Refused>(&outcome);
    ASSERT_TRUE(refused) << row.field->name;
    EXPECT_EQ(refused->notice, row.notice);
    EXPECT_EQ(refused->name, row.name);
  }
}

TEST(FillCommit, OnlyAChangedValueIsFilledIn) {
  forms::Field text = field("name", FieldKind::Text, {widget_on(0)});
  text.value = {"Ada"};
  forms::Field list = field("pets", FieldKind::List, {widget_on(0)}, forms::kFlagMultiSelect);
  list.value = {"cat"};
  const forms::Field combo = field("size", FieldKind::Combo, {widget_on(0)}, forms::kFlagCombo);
  const std::vector<forms::Field> fields = {text, list, combo};

  forms_ui::InlineEditor editor = forms_ui::InlineEditor::open(text, 0);
  EXPECT_EQ(editor.text, "Ada");
  EXPECT_EQ(forms_ui::commit_value(editor, fields), std::nullopt);  // unchanged
  editor.text = "Grace";
  EXPECT_EQ(forms_ui::commit_value(editor, fields), engine::Edit(engine::FillField{"name", fv::Text{"Grace"}}));
  editor.name = "gone";
  EXPECT_EQ(forms_ui::commit_value(editor, fields), std::nullopt);

  forms_ui::InlineEditor ticks = forms_ui::InlineEditor::open(list, 0);
  EXPECT_EQ(ticks.selection, std::vector<std::string>{"cat"});
  EXPECT_EQ(forms_ui::commit_value(ticks, fields), std::nullopt);
  ticks.selection.push_back("dog");
  EXPECT_EQ(forms_ui::commit_value(ticks, fields), engine::Edit(engine::FillField{"pets", fv::Choice{{"cat", "dog"}}}));
  // A drop-down list fills in as its choice is clicked, not on commit.
  forms_ui::InlineEditor drop = forms_ui::InlineEditor::open(combo, 0);
  drop.text = "L";
  EXPECT_EQ(forms_ui::commit_value(drop, fields), std::nullopt);
}

TEST(FillEditor, TextSizeAndChoiceSearch) {
  forms::Field text = field("name", FieldKind::Text, {widget_on(0)});
  const struct {
    std::string appearance;
    double height;
    float points;
  } sizes[] = {
      {"/Helv 9 Tf 0 g", 20, 9},
      {"0 g /Helv 0 Tf", 10, 6},            // automatic: 0.6 x 10
      {"/Helv Tf", 15, 9},                  // no number before Tf
      {"", 40, 12},                         // held to 12
      {"", 5, 6},                           // held to 6
      {"/F1 10.5 Tf /F2 20 Tf", 5, 10.5f},  // the first Tf
  };
  for (const auto& row : sizes) {
    text.default_appearance = row.appearance;
    EXPECT_FLOAT_EQ(forms_ui::text_points(text, row.height), row.points) << row.appearance;
  }
  // On the screen, with a padding of 1 above and below the line.
  const struct {
    std::string appearance;
    double height;  // the widget's, in points
    float zoom;
    float size;
  } on_screen[] = {
      {"/Helv 9 Tf 0 g", 20, 2, 18},
      {"/Helv 11 Tf 0 g", 7.7, 2, 22},  // set by the form: kept, though taller than the box
      {"/Helv 2 Tf 0 g", 20, 1, 6},     // held to 6
      {"/Helv 40 Tf 0 g", 50, 2, 64},   // held to 64
      {"/Helv 0 Tf 0 g", 20, 1, 12},    // automatic: 0.6 x 20, room enough
      {"/Helv 0 Tf 0 g", 10.9, 2, 13.08f},
      {"/Helv 0 Tf 0 g", 7, 1.5, 8.5f},  // 6 x 1.5 would not fit 10.5 less 2
      {"/Helv 0 Tf 0 g", 7.7, 1, 6},     // no room for 6, the least
  };
  for (const auto& row : on_screen) {
    text.default_appearance = row.appearance;
    EXPECT_NEAR(forms_ui::screen_text_size(text, row.height, row.zoom, static_cast<float>(row.height) * row.zoom, 1),
                row.size, 1e-4)
        << row.appearance << " " << row.height << " at " << row.zoom;
  }

  std::vector<forms::FieldOption> options;
  for (int i = 0; i < 10000; ++i) options.push_back({std::to_string(i), "Option " + std::to_string(i)});
  EXPECT_EQ(forms_ui::matching_options(options, "").size(), 10000u);
  EXPECT_EQ(forms_ui::matching_options(options, "option 9999"), std::vector<std::size_t>{9999});
  EXPECT_EQ(forms_ui::matching_options(options, "OPTION 999").size(), 11u);  // 999 and 9990..9999
  EXPECT_TRUE(forms_ui::matching_options(options, "none such").empty());
}

TEST(PopupPlace, UnderTheWidgetElseOverItAlwaysInsideTheWindow) {
  const canvas::Rect area{0, 0, 1000, 800};
  const struct {
    const char* name;
    canvas::Rect widget;
    std::array<float, 2> size;
    std::array<float, 2> origin;
  } cases[] = {
      {"room below: under it", {100, 100, 300, 120}, {200, 300}, {100, 122}},
      {"no room below: over it", {100, 700, 300, 720}, {200, 300}, {100, 398}},
      {"room on neither side, more below: under it, moved up inside", {100, 300, 300, 320}, {200, 600}, {100, 200}},
      {"room on neither side, more above: over it, its top inside", {100, 500, 300, 520}, {200, 600}, {100, 0}},
      {"taller than the window: its top at the window's", {100, 100, 300, 120}, {200, 900}, {100, 0}},
      {"at the right edge: moved left inside", {900, 100, 980, 120}, {200, 300}, {800, 122}},
      {"size not known yet: under it", {100, 700, 300, 720}, {0, 0}, {100, 722}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(forms_ui::popup_origin(c.widget, c.size, area, 2), c.origin) << c.name;
  }
}

// The application on a form, the whole page in view.
class FieldFillFlow : public test::AppWindowFixture {
 protected:
  void open(std::string name, engine::FileBytes bytes) {
    ASSERT_TRUE(test::open_pdf_bytes(app_, std::move(name), std::nullopt, std::move(bytes), std::nullopt).ok());
    ASSERT_TRUE(app_.run_command("view.fit_one_page").ok());
    settle();
  }
  bool open_corpus(const std::string& name) {
    const fs::path file = fs::path(VL_CORPUS_DIR) / name;
    if (!fs::exists(file)) return false;
    std::ifstream in(file, std::ios::binary);
    open(name, std::make_shared<const base::ReadOnlyBytes>(
                   base::ByteVec((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>())));
    return true;
  }
  DocView& view() { return *app_.active_view(); }
  const engine::Document& document() { return *app_.engine().document(view().id); }
  const forms::Field& field_of(std::string_view name) {
    static forms::Field none;
    fields_ = document().fields();
    const forms::Field* found = forms_ui::field_named(fields_, name);
    return found ? *found : none;
  }
  std::vector<std::string> value(std::string_view name) { return field_of(name).value; }
  // The field's widget on the screen, and its middle.
  canvas::Rect on_screen(std::string_view name, std::size_t widget = 0) {
    const forms::Field& f = field_of(name);
    const forms::Widget& w = f.widgets.at(widget);
    const canvas::PagePlacement* placement = placement_of(view(), w.page.value_or(0));
    EXPECT_TRUE(placement);
    return forms_ui::widget_on_screen(w, *placement, document().view().pages.at(*w.page));
  }
  std::array<float, 2> middle(std::string_view name, std::size_t widget = 0) {
    const canvas::Rect r = on_screen(name, widget);
    return {(r[0] + r[2]) / 2, (r[1] + r[3]) / 2};
  }
  void click(std::string_view name, std::size_t widget = 0) {
    const std::array<float, 2> p = middle(name, widget);
    send({shell::PointerMoved{p[0], p[1]}});
    send({shell::PointerButtonEvent{p[0], p[1], shell::PointerButton::Primary, true, {}}});
    send({shell::PointerButtonEvent{p[0], p[1], shell::PointerButton::Primary, false, {}}});
  }
  void key(shell::Key k, shell::Modifiers modifiers = {}) {
    send({shell::KeyEvent{k, true, false, modifiers}});
    send({shell::KeyEvent{k, false, false, modifiers}});
  }
  void type(const std::string& text) { send({shell::TextEvent{text}}); }
  std::optional<forms_ui::InlineEditor> editor() {
    const auto* open = app_.unit<FieldFillTool>().editor(view().id);
    return open ? *open : std::nullopt;
  }
  std::string editing() {
    const std::optional<forms_ui::InlineEditor> open = editor();
    return open ? open->name : "";
  }

  std::vector<forms::Field> fields_;
};

TEST_F(FieldFillFlow, TypeTabToggleOnTheCorpusForm) {
  if (!open_corpus("qpdf__field-types.pdf")) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  click("text");
  ASSERT_EQ(editing(), "text");
  type("Hello");
  key(shell::Key::Tab);
  // Tab filled the text in and took the editor to the next typed field.
  EXPECT_EQ(value("text"), std::vector<std::string>{"Hello"});
  EXPECT_EQ(document().undo_label(), "Fill in text");
  EXPECT_EQ(editing(), "text2");
  EXPECT_EQ(app_.unit<FieldFillTool>().committed(view().id)->value().text, "Hello");
  // Back without a change fills nothing in; Escape closes.
  key(shell::Key::Tab, {.shift = true});
  EXPECT_EQ(editing(), "text");
  EXPECT_EQ(document().undo_label(), "Fill in text");
  key(shell::Key::Escape);
  EXPECT_EQ(editing(), "");

  // A check box turns over, one undo step a click.
  ASSERT_TRUE(value("checkbox1").empty());
  click("checkbox1");
  EXPECT_EQ(value("checkbox1"), std::vector<std::string>{"Yes"});
  EXPECT_EQ(document().undo_label(), "Fill in checkbox1");
  click("checkbox1");
  EXPECT_TRUE(value("checkbox1").empty());
  ASSERT_TRUE(app_.run_command("edit.undo").ok());
  settle();
  EXPECT_EQ(value("checkbox1"), std::vector<std::string>{"Yes"});

  // r1 must keep one button chosen: its chosen one stays, another is chosen.
  const std::vector<std::string> chosen = value("r1");
  ASSERT_EQ(chosen, std::vector<std::string>{"1"});
  click("r1", 0);
  EXPECT_EQ(value("r1"), chosen);
  EXPECT_EQ(document().undo_label(), "Fill in checkbox1");
  click("r1", 1);
  EXPECT_EQ(value("r1"), std::vector<std::string>{"2"});
  EXPECT_EQ(document().undo_label(), "Fill in r1");

  // A drop-down list's choice is filled in as it is clicked.
  click("drop1");
  ASSERT_EQ(editing(), "drop1");
  const std::optional<a11y::NodeId> elephant = enabled_widget(app_, "ListItem", "elephant");
  ASSERT_TRUE(elephant);
  send({shell::WidgetAction{shell::WidgetActionKind::Click, *elephant}});
  EXPECT_EQ(value("drop1"), std::vector<std::string>{"elephant"});
  EXPECT_EQ(editing(), "");
}

// A field whose set size is taller than its widget: the editor's line is
// centred in the widget's box, cut as much at the top as at the bottom,
// and its box is no taller than the widget (it once hung past the
// widget's bottom, which cut off only the lower part of the text).
// Prepare Form belongs to the document it was turned on for: a form
// opened after a field was added there fills on a click, and the first
// document is still being prepared when its tab comes back.
TEST_F(FieldFillFlow, PreparingOneFormLeavesTheNextOneFilling) {
  if (!open_corpus("qpdf__field-types.pdf")) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  const engine::DocumentId prepared = view().id;
  ASSERT_TRUE(app_.run_command("form.add.text").ok());
  click_page(20, 760);
  settle();
  ASSERT_EQ(document().undo_label(), "Add field");
  ASSERT_TRUE(app_.unit<FormFieldsTool>().authoring(prepared));

  ASSERT_TRUE(open_corpus("qpdf__field-types.pdf"));
  ASSERT_NE(view().id, prepared);
  EXPECT_FALSE(app_.unit<FormFieldsTool>().authoring(view().id));
  click("text");
  EXPECT_EQ(editing(), "text");
  type("Filled");
  key(shell::Key::Tab);
  EXPECT_EQ(value("text"), std::vector<std::string>{"Filled"});

  app_.ctx().tabs().activate(0);
  settle();
  EXPECT_EQ(view().id, prepared);
  EXPECT_TRUE(app_.unit<FormFieldsTool>().authoring(prepared));
}

TEST_F(FieldFillFlow, TheEditorsLineIsCentredInAShortWidget) {
  if (!open_corpus("pypdf__libreoffice-form.pdf")) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  for (const char* name : {"First Name", "Birthday"}) {  // 7.7 and 12 points high, text of 11 points
    SCOPED_TRACE(name);
    click(name);
    ASSERT_EQ(editing(), name);
    const forms::Field& f = field_of(name);
    const forms::Widget& w = f.widgets.at(0);
    const canvas::Rect widget =
        forms_ui::widget_on_screen(w, *placement_of(view(), *w.page), document().view().pages.at(*w.page));
    std::optional<std::array<float, 4>> box;
    for (const auto& [id, node] : app_.tree().nodes) {
      if (node.role == "TextInput" && node.label == name) box = node.rect;
    }
    ASSERT_TRUE(box);
    // The editor's window stands on whole points.
    EXPECT_NEAR((*box)[1], widget[1], 1);
    EXPECT_NEAR((*box)[3] - (*box)[1], widget[3] - widget[1], 0.5);
    key(shell::Key::Escape);
  }
}

// The editor's box is known by the field's name, of one line or several
// (a box of several lines had an empty label).
TEST_F(FieldFillFlow, TheEditorIsKnownByTheFieldsName) {
  if (!open_corpus("pypdf__libreoffice-form.pdf")) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  for (const char* name : {"First Name", "First Name_2"}) {  // the second of several lines
    SCOPED_TRACE(name);
    click(name);
    ASSERT_EQ(editing(), name);
    EXPECT_TRUE(enabled_widget(app_, "TextInput", name));
    for (const auto& [id, node] : app_.tree().nodes) {
      EXPECT_FALSE(node.role == "TextInput" && node.label.value_or("").empty()) << "a box without a name";
    }
    key(shell::Key::Escape);
  }
}

// The file of those edits applied to the pages (a 400 × 600 page unless
// given); null when one is refused.
engine::FileBytes form_of(std::vector<engine::Edit> edits,
                          base::ByteVec pages = testkit::sized_page_pdf(400, 600, "", 0)) {
  engine::Engine maker;
  auto opened =
      maker.open("form.pdf", std::nullopt, std::make_shared<const base::ReadOnlyBytes>(std::move(pages)), std::nullopt);
  if (!opened.ok()) return nullptr;
  for (engine::Edit& edit : edits) {
    if (!maker.apply(opened.value(), std::move(edit)).ok()) return nullptr;
  }
  auto saved = maker.save_full_bytes(opened.value());
  return saved.ok() ? saved.value() : nullptr;
}

// A form built here: a date field, a text of at most five characters and
// a read-only one.
engine::FileBytes built_form(bool locked) {
  std::vector<engine::Edit> edits;
  edits.emplace_back(engine::AddField{"when", forms::author::new_kinds::Date{}, 0, {50, 50, 200, 70}});
  edits.emplace_back(engine::AddField{"code", forms::author::new_kinds::Text{}, 0, {50, 100, 200, 120}});
  edits.emplace_back(engine::AddField{"fixed", forms::author::new_kinds::Text{}, 0, {50, 150, 200, 170}});
  forms::FieldProps five;
  five.max_length = std::optional<std::uint64_t>(5);
  edits.emplace_back(engine::SetFieldProperties{"code", std::make_shared<const forms::FieldProps>(five)});
  forms::FieldProps read_only;
  read_only.read_only = true;
  edits.emplace_back(engine::SetFieldProperties{"fixed", std::make_shared<const forms::FieldProps>(read_only)});
  edits.emplace_back(engine::FillField{"when", fv::Text{"02/01/2024"}});
  // A push button that resets "code".
  edits.emplace_back(engine::AddField{"clear", forms::author::new_kinds::Button{"Clear"}, 0, {250, 100, 320, 120}});
  forms::FieldProps reset;
  reset.actions = std::vector<forms::actions::TriggerAction>{
      {forms::actions::Trigger::MouseUp, forms::actions::kinds::ResetForm{{"code"}, false}}};
  edits.emplace_back(engine::SetFieldProperties{"clear", std::make_shared<const forms::FieldProps>(reset)});
  if (locked) return test::locked_pdf_with(std::move(edits));
  return form_of(std::move(edits));
}

TEST_F(FieldFillFlow, MaximumLengthReadOnlyAndTheCalendar) {
  const engine::FileBytes form = built_form(false);
  ASSERT_TRUE(form);
  open("form.pdf", form);
  ASSERT_EQ(field_of("code").max_length, std::optional<std::uint64_t>(5));

  // The sixth character is refused, typed or pasted in one go.
  click("code");
  type("12345");
  type("6");
  key(shell::Key::Enter);
  EXPECT_EQ(value("code"), std::vector<std::string>{"12345"});
  click("code");
  type("abcdefgh");
  key(shell::Key::Enter);
  EXPECT_EQ(value("code"), std::vector<std::string>{"12345"});

  // The push button resets the field it names.
  click("clear");
  EXPECT_TRUE(value("code").empty());
  EXPECT_EQ(document().undo_label(), "Clear form");

  click("fixed");
  EXPECT_EQ(editing(), "");
  ASSERT_TRUE(app_.notice());
  EXPECT_EQ(app_.notice()->text, "fixed is read-only");

  // The calendar opens on the field's month; a day picked fills it in at once.
  click("when");
  ASSERT_EQ(editing(), "when");
  ASSERT_EQ(editor()->month, (YearMonth{2024, 2}));
  const std::optional<a11y::NodeId> next = enabled_widget(app_, "Button", "Next month");
  ASSERT_TRUE(next);
  send({shell::WidgetAction{shell::WidgetActionKind::Click, *next}});
  EXPECT_EQ(editor()->month, (YearMonth{2024, 3}));
  const std::optional<a11y::NodeId> previous = enabled_widget(app_, "Button", "Previous month");
  ASSERT_TRUE(previous);
  send({shell::WidgetAction{shell::WidgetActionKind::Click, *previous}});
  const std::optional<a11y::NodeId> day = enabled_widget(app_, "ListItem", "29");
  ASSERT_TRUE(day);
  send({shell::WidgetAction{shell::WidgetActionKind::Click, *day}});
  EXPECT_EQ(value("when"), std::vector<std::string>{"02/29/2024"});
  EXPECT_EQ(document().undo_label(), "Fill in when");
  EXPECT_EQ(editing(), "");
}

TEST_F(FieldFillFlow, AProtectedFormRefusesEveryClick) {
  const engine::FileBytes form = built_form(true);
  ASSERT_TRUE(form);
  open("locked.pdf", form);
  ASSERT_FALSE(document().can_fill_forms());
  for (const char* name : {"code", "fixed"}) {
    click(name);
    EXPECT_EQ(editing(), "") << name;
    ASSERT_TRUE(app_.notice());
    EXPECT_EQ(app_.notice()->text, "The document's security settings don't allow filling in form fields");
  }
  EXPECT_FALSE(document().changed());
}

TEST_F(FieldFillFlow, ALongChoiceListScrollsAndNarrowsToTheSearch) {
  std::vector<std::string> options;
  for (int i = 0; i < 10000; ++i) options.push_back("Item " + std::to_string(i));
  std::vector<engine::Edit> edits;
  edits.emplace_back(engine::AddField{"pick", forms::author::new_kinds::Combo{options, false}, 0, {50, 50, 200, 70}});
  const engine::FileBytes form = form_of(std::move(edits));
  ASSERT_TRUE(form);
  open("long.pdf", form);
  ASSERT_EQ(field_of("pick").options.size(), 10000u);

  click("pick");
  ASSERT_EQ(editing(), "pick");
  // Only the rows in view are drawn.
  EXPECT_TRUE(enabled_widget(app_, "ListItem", "Item 0"));
  EXPECT_FALSE(enabled_widget(app_, "ListItem", "Item 9999"));
  type("item 9999");
  const std::optional<a11y::NodeId> last = enabled_widget(app_, "ListItem", "Item 9999");
  ASSERT_TRUE(last);
  EXPECT_FALSE(enabled_widget(app_, "ListItem", "Item 0"));
  send({shell::WidgetAction{shell::WidgetActionKind::Click, *last}});
  EXPECT_EQ(value("pick"), std::vector<std::string>{"Item 9999"});
  EXPECT_EQ(document().undo_label(), "Fill in pick");

  // Escape closes the list without a change.
  click("pick");
  ASSERT_EQ(editing(), "pick");
  key(shell::Key::Escape);
  EXPECT_EQ(editing(), "");
  EXPECT_EQ(value("pick"), std::vector<std::string>{"Item 9999"});
}

// What of the open pop-up's rows (the ListItems of those labels) is out of
// the window or over the widget it belongs to.
std::vector<std::string> rows_astray(const a11y::Tree& tree, const std::vector<std::string>& labels,
                                     const canvas::Rect& widget, std::array<float, 2> window) {
  std::vector<std::string> astray;
  for (const std::string& label : labels) {
    const a11y::Node* row = nullptr;
    for (const auto& [id, node] : tree.nodes) {
      if (node.role == "ListItem" && node.label == label && node.rect) row = &node;
    }
    if (!row) {
      astray.push_back(label + " not drawn");
      continue;
    }
    const std::array<float, 4>& r = *row->rect;
    if (r[0] < 0 || r[1] < 0 || r[2] > window[0] || r[3] > window[1]) astray.push_back(label + " out of the window");
    if (r[1] < widget[3] && r[3] > widget[1] && r[0] < widget[2] && r[2] > widget[0]) {
      astray.push_back(label + " over its field");
    }
  }
  return astray;
}

TEST_F(FieldFillFlow, PopUpsOfFieldsAtTheWindowsFootOpenAboveThemInsideIt) {
  std::vector<std::string> options;
  for (int i = 0; i < 10; ++i) options.push_back("Item " + std::to_string(i));
  std::vector<engine::Edit> edits;
  edits.emplace_back(engine::AddField{"pick", forms::author::new_kinds::Combo{options, false}, 0, {40, 12, 180, 30}});
  edits.emplace_back(engine::AddField{"when", forms::author::new_kinds::Date{}, 0, {220, 12, 360, 30}});
  edits.emplace_back(engine::FillField{"when", fv::Text{"02/01/2024"}});
  const engine::FileBytes form = form_of(std::move(edits));
  ASSERT_TRUE(form);
  open("foot.pdf", form);
  const std::array<float, 2> window{1440, 920};

  click("pick");
  ASSERT_EQ(editing(), "pick");
  settle();
  EXPECT_EQ(rows_astray(app_.tree(), options, on_screen("pick"), window), std::vector<std::string>{});
  key(shell::Key::Escape);

  click("when");
  ASSERT_EQ(editing(), "when");
  settle();
  std::vector<std::string> days;
  for (int day = 2; day <= 29; ++day) days.push_back(std::to_string(day));
  EXPECT_EQ(rows_astray(app_.tree(), days, on_screen("when"), window), std::vector<std::string>{});
}

// Three pages; on the first two text fields and a push button for each
// action, as "name" and its mouse-up action.
engine::FileBytes button_form() {
  namespace kinds = forms::actions::kinds;
  const std::pair<std::string, forms::actions::FieldAction> buttons[] = {
      {"script", kinds::JavaScript{"this.getField('echo').value = this.getField('code').value + '!'; "
                                   "console.println('copied')"}},
      {"broken", kinds::JavaScript{"throw new Error('no such thing')"}},
      {"hide", kinds::Hide{{"code"}, true}},
      {"show", kinds::Hide{{"code"}, false}},
      {"submit", kinds::SubmitForm{"https://example.org/forms"}},
      {"back", kinds::Named{"GoBack"}},
      {"next", kinds::Named{"NextPage"}},
      {"print", kinds::JavaScript{"this.print()"}},
      {"icon", kinds::JavaScript{"event.target.buttonImportIcon();"}},
  };
  std::vector<engine::Edit> edits;
  edits.emplace_back(engine::AddField{"code", forms::author::new_kinds::Text{}, 0, {50, 100, 200, 120}});
  edits.emplace_back(engine::AddField{"echo", forms::author::new_kinds::Text{}, 0, {50, 150, 200, 170}});
  double top = 60;
  for (const auto& [name, action] : buttons) {
    edits.emplace_back(engine::AddField{name, forms::author::new_kinds::Button{name}, 0, {250, top, 330, top + 18}});
    forms::FieldProps props;
    props.actions = std::vector<forms::actions::TriggerAction>{{forms::actions::Trigger::MouseUp, action}};
    edits.emplace_back(engine::SetFieldProperties{name, std::make_shared<const forms::FieldProps>(std::move(props))});
    top += 22;
  }
  return form_of(std::move(edits), testkit::numbered_pdf(3));
}

TEST_F(FieldFillFlow, EachPushButtonActionDoesWhatItSays) {
  const engine::FileBytes form = button_form();
  ASSERT_TRUE(form);
  open("buttons.pdf", form);
  ASSERT_TRUE(std::holds_alternative<forms::button_actions::JavaScript>(*field_of("script").button_action));
  ASSERT_TRUE(std::holds_alternative<forms::button_actions::ImportIcon>(*field_of("icon").button_action));
  const std::string submitted =
      "submit submits the form to https://example.org/forms; Vellarin doesn't send form data. Save the document to "
      "keep your entries.";
  const struct {
    const char* button;
    std::optional<std::string> undo;    // the newest undo step after the click
    std::optional<std::string> notice;  // the notice after the click
    std::optional<bool> code_hidden;
  } rows[] = {
      {"hide", "Hide a field", std::nullopt, true},
      {"show", "Show a field", std::nullopt, false},
      {"submit", std::nullopt, submitted, std::nullopt},
      {"back", std::nullopt, "back: the GoBack action isn't supported yet", std::nullopt},
      {"broken", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.button);
    const std::optional<std::string> before = document().undo_label();
    click(row.button);
    EXPECT_EQ(document().undo_label(), row.undo ? row.undo : before);
    if (row.notice) {
      ASSERT_TRUE(app_.notice());
      EXPECT_EQ(app_.notice()->text, *row.notice);
    }
    if (row.code_hidden) {
      EXPECT_EQ(field_of("code").widgets.at(0).hidden, *row.code_hidden);
    }
  }
  // The script's exception names its button.
  ASSERT_TRUE(app_.notice());
  EXPECT_TRUE(app_.notice()->text.starts_with("broken: ")) << app_.notice()->text;
  EXPECT_NE(app_.notice()->text.find("no such thing"), std::string::npos) << app_.notice()->text;

  // The value being typed is filled in before the script reads it, and the
  // script's change is its own undo step; its line is in the console.
  click("code");
  ASSERT_EQ(editing(), "code");
  type("abc");
  click("script");
  EXPECT_EQ(editing(), "");
  EXPECT_EQ(value("code"), std::vector<std::string>{"abc"});
  EXPECT_EQ(value("echo"), std::vector<std::string>{"abc!"});
  EXPECT_EQ(document().undo_label(), "Run JavaScript");
  EXPECT_EQ(app_.unit<JsConsoleDialog>().output().lines().back(), "copied");
  ASSERT_TRUE(app_.run_command("edit.undo").ok());
  settle();
  EXPECT_TRUE(value("echo").empty());
  EXPECT_EQ(value("code"), std::vector<std::string>{"abc"});

  // A menu item that turns the page turns it as the layout does.
  click("next");
  EXPECT_EQ(view().canvas.current_page, 1u);
}

// Printing opens the print dialog; an icon is asked for in the image
// picker; neither changes the document.
TEST_F(FieldFillFlow, PrintingAndAnIconOpenTheirDialogs) {
  const engine::FileBytes form = button_form();
  ASSERT_TRUE(form);
  open("buttons.pdf", form);
  click("print");
  ASSERT_TRUE(app_.dialog());
  EXPECT_EQ(app_.dialog()->kind, DialogKind::Print);
  EXPECT_FALSE(document().changed());
}

TEST_F(FieldFillFlow, AnIconButtonAsksForItsPicture) {
  const engine::FileBytes form = button_form();
  ASSERT_TRUE(form);
  open("buttons.pdf", form);
  click("icon");
  EXPECT_TRUE(shows_label(app_, "Select Icon"));
  EXPECT_FALSE(document().changed());
}

// An XFA form's submit buttons send nothing: each says where the form
// would go; one that mails it to an address asks before the user's e-mail
// app opens at that address.
TEST_F(FieldFillFlow, AFormsSubmitButtonsSayWhereTheFormWouldGo) {
  std::string buttons;
  for (const char* target : {"https://example.org/in", "mailto:", "mailto:forms@example.org?subject=Order"}) {
    buttons += "<field name=\"b" + std::to_string(buttons.size()) +
               "\" w=\"150pt\" h=\"30pt\"><ui><button/></ui><event activity=\"click\"><submit target=\"" + target +
               "\"/></event></field>";
  }
  open("submit.pdf",
       testkit::dynamic_xfa_form("<xdp:xdp xmlns:xdp=\"http://ns.adobe.com/xdp/\"><template "
                                 "xmlns=\"http://www.xfa.org/schema/xfa-template/3.3/\"><subform name=\"form1\" "
                                 "layout=\"tb\">" +
                                 buttons + "</subform></template></xdp:xdp>"));
  std::vector<std::string> names;
  for (const forms::Field& field : document().fields()) names.push_back(field.name);
  ASSERT_EQ(names.size(), 3U);
  const std::string kept = "Vellarin does not send e-mail: export the data with Export form data";
  const struct {
    std::string notice;
    std::optional<std::string> asked;  // the address waiting for the user's yes
  } rows[] = {
      {names[0] + " submits the form to https://example.org/in; Vellarin doesn't send form data. Save the document to "
                  "keep your entries.",
       std::nullopt},
      {"This button sends the form by e-mail; " + kept, std::nullopt},
      {"This button sends the form by e-mail to forms@example.org; " + kept, "mailto:forms@example.org?subject=Order"},
  };
  LinkConfirmPrompt& prompt = app_.unit<LinkConfirmPrompt>();
  std::vector<std::string> opened;
  prompt.set_opener([&opened](const std::string& address) {
    opened.push_back(address);
    return base::ok_status<std::string>();
  });
  for (std::size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    click(names[i]);
    ASSERT_TRUE(app_.notice());
    EXPECT_EQ(app_.notice()->text, rows[i].notice);
    ASSERT_EQ(prompt.pending().has_value(), rows[i].asked.has_value());
    if (rows[i].asked) {
      EXPECT_EQ(prompt.pending()->address, *rows[i].asked);
    }
  }
  EXPECT_TRUE(opened.empty());
  EXPECT_FALSE(document().changed());
}

// A value the form's own validation refuses is not kept: the notice gives
// the field and the form's message; a value it takes is filled in.
TEST_F(FieldFillFlow, AFormsValidationRefusesAValueInTheWindow) {
  open("limits.pdf",
       testkit::dynamic_xfa_form(
           "<xdp:xdp xmlns:xdp=\"http://ns.adobe.com/xdp/\"><template "
           "xmlns=\"http://www.xfa.org/schema/xfa-template/3.3/\"><subform name=\"form1\" layout=\"tb\">"
           "<field name=\"a\" w=\"150pt\" h=\"30pt\"><ui><numericEdit/></ui><validate scriptTest=\"error\"><message>"
           "<text name=\"scriptTest\">a must be at most 100</text></message><script "
           "contentType=\"application/x-formcalc\">$ le "
           "100</script></validate></field></subform></template></xdp:xdp>"));
  ASSERT_EQ(document().fields().size(), 1U);
  const std::string name = document().fields().front().name;
  click(name);
  ASSERT_EQ(editing(), name);
  type("500");
  key(shell::Key::Enter);
  ASSERT_TRUE(app_.notice());
  EXPECT_EQ(app_.notice()->text, "Fill in " + name + " failed: " + name + ": a must be at most 100");
  EXPECT_TRUE(value(name).empty());
  EXPECT_FALSE(document().changed());
  click(name);
  type("50");
  key(shell::Key::Enter);
  EXPECT_EQ(value(name), std::vector<std::string>{"50"});
}

}  // namespace
}  // namespace vl::desktop

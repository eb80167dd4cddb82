// The Inspector's Fields tab: the grouping and the texts of its rows, then
// the tab in the application, where a row's click goes to its field.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "app_window_fixture.hpp"
#include "desktop/requests/tools.hpp"
#include "panels/fields/field_groups.hpp"
#include "support/open_save.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"
#include "widget_lookup.hpp"

namespace vl::desktop {
namespace {

namespace inspect = render::inspect;
using field_groups::Group;

// Only the page is set, because grouping is tested on that alone; std::nullopt makes a field that
// sits on no page.
inspect::FieldInfo field(std::optional<std::size_t> page) {
  inspect::FieldInfo info;
  info.page = page;
  return info;
}

// A group pairs a zero-based page with indices into the field list, not with the fields
// themselves. In the second case the fields at 1 and 4 have no page and lead, the one at 2 is
// alone on page 0, and those at 0 and 3 share page 2. Page 1 has no fields and so gets no group,
// and an empty list gives no groups at all.
TEST(FieldGroups, UnplacedFirstThenByPageInTheDocumentsOrder) {
  const struct {
    std::vector<std::optional<std::size_t>> pages;  // of the fields, in the document's order
    std::vector<Group> groups;
  } cases[] = {
      {{}, {}},
      {{2, std::nullopt, 0, 2, std::nullopt}, {{std::nullopt, {1, 4}}, {0, {2}}, {2, {0, 3}}}},
      {{1, 1, 1}, {{1, {0, 1, 2}}}},
      {{3, 0, 3, 0}, {{0, {1, 3}}, {3, {0, 2}}}},
  };
  for (const auto& c : cases) {
    std::vector<inspect::FieldInfo> fields;
    for (const auto& page : c.pages) fields.push_back(field(page));
    // The number of fields is enough to tell a failing case apart, since the four cases hold 0, 5,
    // 3 and 4.
    EXPECT_EQ(field_groups::by_page(fields), c.groups) << testing::PrintToString(c.pages.size());
  }
}

// The cut leaves room for the ellipsis: 18 characters stay whole, while 19 become 17 and the
// ellipsis, which is 18 again. The last case is 37 bytes of UTF-8 but 19 characters; a cut after
// 17 bytes would keep eight letters and half of the ninth.
TEST(FieldGroups, ValuesPastEighteenCharactersAreCutAtSeventeen) {
  const struct {
    std::string value;
    std::string shown;
  } cases[] = {
      {"", ""},
      {"eighteen chars ok!", "eighteen chars ok!"},
      {"Nineteen characters", "Nineteen characte\u2026"},
      // Characters, not bytes: eighteen two-byte letters stay whole.
      {"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9",
       "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"},
      {"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9x",
       "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u2026"},
  };
  for (const auto& c : cases) EXPECT_EQ(field_groups::shown_value(c.value), c.shown) << c.value;
}

// One field is changed step by step, so each expected text builds on the settings above it. The
// tooltip follows the kind on the same line after a dash, while the note about actions takes a
// line of its own.
TEST(FieldGroups, HoverTextNamesTheKindThenTheTooltip) {
  inspect::FieldInfo box;
  box.kind = inspect::FieldKind::CheckBox;
  EXPECT_EQ(field_groups::hover_text(box), "CheckBox field");
  box.tooltip = "I agree";
  EXPECT_EQ(field_groups::hover_text(box), "CheckBox field \u2014 I agree");
  box.kind = inspect::FieldKind::RadioButton;
  // The text says "Radio", not the enumerator's RadioButton, so it can't be taken straight from
  // the enumerator's name as the check box's could.
  EXPECT_EQ(field_groups::hover_text(box), "Radio field \u2014 I agree");
  box.has_actions = true;
  EXPECT_EQ(field_groups::hover_text(box), "Radio field \u2014 I agree\nHas JavaScript actions");
  // Without a tooltip the dash has to go as well, and the line about actions moves up directly
  // under the kind.
  box.tooltip.reset();
  EXPECT_EQ(field_groups::hover_text(box), "Radio field\nHas JavaScript actions");
  // A row that shows only the end of the name has the whole name on top.
  box.name = "topmostSubform[0].Page1[0].c1_01[0]";
  // The name appears only when the second argument asks for it; the calls above leave it out and
  // expect no extra line.
  EXPECT_EQ(field_groups::hover_text(box, true),
            "topmostSubform[0].Page1[0].c1_01[0]\nRadio field\nHas JavaScript actions");
}

// Page 1 holds Agree, page 2 Name; Loose has no widget on a page.
std::string form_pdf() {
  // The form lists Name, Agree, Loose, but Agree sits on the first page and Name on the second, so
  // rows left in the form's order would fail the test. Loose has neither a rectangle nor an entry
  // in a page's /Annots, which leaves it unplaced. Its value has 18 characters and Name's has 19,
  // one on each side of the cut.
  return testkit::obj(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [10 0 R 11 0 R 12 0 R] >> >>") +
         testkit::obj(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>") +
         testkit::obj(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [11 0 R] >>") +
         testkit::obj(4, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [10 0 R] >>") +
         testkit::obj(10,
                      "<< /FT /Tx /T (Name) /V (Nineteen characters) /TU (Your name) /Type /Annot /Subtype /Widget "
                      "/Rect [100 300 300 320] /P 4 0 R >>") +
         testkit::obj(
             11, "<< /FT /Btn /T (Agree) /V /Yes /Type /Annot /Subtype /Widget /Rect [50 700 70 720] /P 3 0 R >>") +
         testkit::obj(12, "<< /FT /Tx /T (Loose) /V (eighteen chars ok!) >>");
}

class FieldsPanelTest : public test::AppWindowFixture {
 protected:
  // The tab is chosen before settle(), so the tree the tests read afterwards already holds its
  // rows.
  void open(const base::SharedBytes& pdf) {
    ASSERT_TRUE(test::open_pdf_bytes(app_, "form.pdf", std::nullopt, pdf, std::nullopt).ok());
    ASSERT_TRUE(app_.active_view());
    app_.ctx().settings().docking.right_panel = RightPanel::Fields;
    settle();
  }
  // The top of the first node of that role and label.
  std::optional<float> top_of(const std::string& role, const std::string& label) const {
    // Element 1 of the rectangle is its upper edge, and larger values lie further down. Nodes
    // without a rectangle are passed over, so the result is empty both for a missing row and for
    // one that has no box.
    for (const auto& [id, node] : app_.tree().nodes) {
      if (node.role == role && node.label == label && node.rect) return (*node.rect)[1];
    }
    return std::nullopt;
  }
};

TEST_F(FieldsPanelTest, GroupsByPageAndGoesToTheClickedField) {
  open(testkit::pdf(form_pdf()));
  // The titles and rows as they should follow each other down the panel: the unplaced group first,
  // then the pages, with numbers counted from one.
  const std::vector<std::pair<std::string, std::string>> in_order = {
      {"Label", "Unplaced"}, {"ListItem", "Loose"}, {"Label", "Page 1"},
      {"ListItem", "Agree"}, {"Label", "Page 2"},   {"ListItem", "Name"},
  };
  std::optional<float> above;
  for (const auto& [role, label] : in_order) {
    const std::optional<float> top = top_of(role, label);
    ASSERT_TRUE(top) << label;
    // The first entry has nothing above it. Each later one must start strictly lower, so two
    // entries on the same line fail too.
    if (above) {
      EXPECT_GT(*top, *above) << label;
    }
    above = top;
  }
  // The form has three fields, and "3" is their count. The values below are those of Loose, whole
  // at 18 characters, of Name, cut to 17 and the ellipsis, and of Agree, whose /Yes is shown
  // without its slash.
  EXPECT_TRUE(shows_label(app_, "3"));
  EXPECT_TRUE(shows_label(app_, "eighteen chars ok!"));
  EXPECT_TRUE(shows_label(app_, "Nineteen characte\u2026"));
  EXPECT_TRUE(shows_label(app_, "Yes"));

  const std::optional<a11y::NodeId> name = enabled_widget(app_, "ListItem", "Name");
  ASSERT_TRUE(name);
  send({shell::WidgetAction{shell::WidgetActionKind::Click, *name}});
  // Pages count from zero here, so 1 is the page the panel titles "Page 2".
  EXPECT_EQ(app_.active_view()->canvas.current_page, 1u);
  // A field on no page has nowhere to go.
  send({shell::WidgetAction{shell::WidgetActionKind::Click, *enabled_widget(app_, "ListItem", "Loose")}});
  EXPECT_EQ(app_.active_view()->canvas.current_page, 1u);
}

// The message takes the place of the groups: the title for unplaced fields must not be left
// standing over nothing.
TEST_F(FieldsPanelTest, ADocumentWithoutFieldsSaysSo) {
  open(testkit::pdf(testkit::document("")));
  EXPECT_TRUE(shows_label(app_, "This document has no form fields."));
  EXPECT_FALSE(shows_label(app_, "Unplaced"));
}

// Each page's /Tabs as qpdf reads the saved file, null where there is none.
std::vector<nlohmann::json> page_tabs(const std::filesystem::path& file) {
  std::vector<nlohmann::json> tabs;
  // The saved file is read by a separate program, so the test checks what was really written and
  // not what the engine holds in memory.
  const testkit::ProcessResult run = testkit::run_tool({"qpdf", "--json", file.string()}, {.seconds = 60});
  // This failure doesn't end the test by itself. The caller gets an empty list, and its check that
  // the first reading isn't empty stops it there.
  if (!run.ok()) {
    ADD_FAILURE() << "qpdf --json: " << run.describe() << " " << run.err;
    return tabs;
  }
  const nlohmann::json read = nlohmann::json::parse(run.out);
  // In qpdf's JSON the second element of "qpdf" maps keys such as "obj:3 0 R" to objects, while
  // "pages" gives just the reference "3 0 R"; hence the prefix added below.
  const nlohmann::json& objects = read["qpdf"][1];
  for (const nlohmann::json& page : read["pages"]) {
    const nlohmann::json& dict = objects["obj:" + page["object"].get<std::string>()]["value"];
    // A page without /Tabs still adds an entry, a null one, so the list keeps one entry per page
    // and an undo that ought to remove the key can be told from one that leaves a value behind.
    tabs.push_back(dict.value("/Tabs", nlohmann::json()));
  }
  return tabs;
}

// The commands are judged by the file on disk: it is read before the change, after a save with the
// change, and after a save with the change undone.
TEST_F(FieldsPanelTest, TabOrderCommandsSetEveryPagesTabsAsOneUndoStep) {
  VL_SKIP_WITHOUT_CORPUS();
  const struct {
    std::string command;
    std::string tabs;
  } cases[] = {
      {"form.tab_order.row", "/R"},
      {"form.tab_order.column", "/C"},
      {"form.tab_order.structure", "/S"},
  };
  for (const auto& c : cases) {
    testkit::ScratchDir folder;
    const std::filesystem::path file = folder / "fields.pdf";
    // Saving overwrites the opened file, so each command works on its own copy and the corpus
    // stays as it is.
    std::filesystem::copy_file(testkit::corpus_dir() / "qpdf__field-types.pdf", file);
    const std::vector<nlohmann::json> before = page_tabs(file);
    ASSERT_FALSE(before.empty());
    test::open_file(app_, file.string());
    settle();
    ASSERT_TRUE(app_.active_view());

    ASSERT_TRUE(app_.run_command(c.command).ok()) << c.command;
    settle();
    EXPECT_EQ(app_.engine().document(app_.active_view()->id)->undo_label(), "Set tab order");
    ASSERT_TRUE(app_.run_command("file.save").ok());
    settle();
    // The expected list repeats the one value for as many pages as there were before, so a page
    // left out fails, and so does one added or lost.
    EXPECT_EQ(page_tabs(file), std::vector<nlohmann::json>(before.size(), c.tabs)) << c.command;

    ASSERT_TRUE(app_.run_command("edit.undo").ok());
    settle();
    ASSERT_TRUE(app_.run_command("file.save").ok());
    settle();
    // A single undo has to bring back every page's earlier entry, including the absence of one.
    // Had each page been its own step, one undo would restore only the last of them.
    EXPECT_EQ(page_tabs(file), before) << c.command;
    // The document is closed while its scratch folder still exists, and the next command starts
    // with a newly opened copy.
    ASSERT_TRUE(app_.run_command("file.close").ok());
    settle();
  }
}

// The names of the placed widgets' fields in tab order.
std::vector<std::string> tab_order(const engine::Document& document) {
  // The position comes first in the pair, so sorting orders by it and falls back on the name only
  // for equal positions. A field with several placed widgets appears once for each of them.
  std::vector<std::pair<std::uint64_t, std::string>> placed;
  for (const forms::Field& f : document.fields()) {
    for (const forms::Widget& w : f.widgets) {
      if (w.page) placed.emplace_back(w.tab_order, f.name);
    }
  }
  std::sort(placed.begin(), placed.end());
  std::vector<std::string> names;
  for (const auto& [position, name] : placed) names.push_back(name);
  return names;
}

// Each arrow is tried from the same starting order, because the move before it has been undone.
// Neither result is compared with an exact order: it is enough that the order changes and that one
// undo restores it.
TEST_F(FieldsPanelTest, ArrowsMoveAFieldInTheTabOrderWhileTheFormIsEdited) {
  VL_SKIP_WITHOUT_CORPUS();
  test::open_file(app_, (testkit::corpus_dir() / "qpdf__field-types.pdf").string());
  app_.ctx().settings().docking.right_panel = RightPanel::Fields;
  settle();
  ASSERT_TRUE(app_.active_view());
  const engine::Document& document = *app_.engine().document(app_.active_view()->id);
  // Outside form editing the arrows are not offered.
  EXPECT_FALSE(button(app_, "Later in tab order"));
  ASSERT_TRUE(app_.run_command("form.prepare").ok());
  settle();
  const std::vector<std::string> before = tab_order(document);
  for (const char* arrow : {"Later in tab order", "Earlier in tab order"}) {
    // The button is looked up in every pass, as the tree has been through a change and an undo
    // since the last one.
    const std::optional<a11y::NodeId> node = button(app_, arrow);
    ASSERT_TRUE(node) << arrow;
    send({shell::WidgetAction{shell::WidgetActionKind::Click, *node}});
    settle();
    const engine::Document& changed = *app_.engine().document(app_.active_view()->id);
    EXPECT_NE(tab_order(changed), before) << arrow;
    EXPECT_EQ(changed.undo_label(), "Set tab order");
    ASSERT_TRUE(app_.run_command("edit.undo").ok());
    settle();
    EXPECT_EQ(tab_order(*app_.engine().document(app_.active_view()->id)), before) << arrow;
  }
}

// While the form is edited the tab says how to order and pick fields, how
// many are picked, and opens their properties.
TEST_F(FieldsPanelTest, EditingShowsHintsAndTheSelectionRow) {
  VL_SKIP_WITHOUT_CORPUS();
  test::open_file(app_, (testkit::corpus_dir() / "qpdf__field-types.pdf").string());
  app_.ctx().settings().docking.right_panel = RightPanel::Fields;
  settle();
  const char* hints[] = {"Tab order: move a field with its arrows.",
                         "Shift- or Ctrl/Command-click to select several fields."};
  // The hints must be missing first, or finding them later would say nothing about form editing.
  for (const char* hint : hints) EXPECT_FALSE(shows_label(app_, hint)) << hint;
  ASSERT_TRUE(app_.run_command("form.prepare").ok());
  settle();
  for (const char* hint : hints) EXPECT_TRUE(shows_label(app_, hint)) << hint;
  EXPECT_TRUE(shows_label(app_, "0 selected"));
  EXPECT_FALSE(button(app_, "Properties\u2026"));  // only enabled buttons are found
  // Selecting is asked for directly as a request, without a click on the page or a menu entry.
  app_.ctx().requests().ask(app_.ctx(), SelectAll{});
  settle();
  // The number of fields in the file isn't fixed here; the test needs only that the row no longer
  // says none are selected.
  EXPECT_FALSE(shows_label(app_, "0 selected"));
  const std::optional<a11y::NodeId> properties = button(app_, "Properties\u2026");
  ASSERT_TRUE(properties);
  send({shell::WidgetAction{shell::WidgetActionKind::Click, *properties}});
  settle();
  // Any open dialog satisfies this; its kind isn't looked at.
  EXPECT_TRUE(app_.ctx().dialogs().current());
}

// With no fields to order, each command must report failure and leave the document without an undo
// step, so a refused command can't be undone by mistake.
TEST_F(FieldsPanelTest, TabOrderCommandsWaitForAFormThatMayChange) {
  open(testkit::pdf(testkit::document("")));
  for (const char* command : {"form.tab_order.row", "form.tab_order.column", "form.tab_order.structure"}) {
    EXPECT_FALSE(app_.run_command(command).ok()) << command;
  }
  EXPECT_FALSE(app_.engine().document(app_.active_view()->id)->undo_label());
}

}  // namespace
}  // namespace vl::desktop

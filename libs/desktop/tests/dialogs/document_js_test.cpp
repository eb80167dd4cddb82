// Document JavaScripts: the list follows the document's scripts from one
// frame to the next; Save adds or replaces the script of the typed name
// and Delete removes it, each one undo step, and neither does anything
// without a name that fits.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "dialogs/document_js/document_js_dialog.hpp"
#include "dialogs/js_console/js_console_dialog.hpp"
#include "support/unit_harness.hpp"
#include "testkit/small_pdfs.hpp"
#include "widget_lookup.hpp"

namespace vl::desktop {
namespace {

using Scripts = std::vector<std::pair<std::string, std::string>>;

struct DocumentScripts : ::testing::Test {
  void SetUp() override {
    const auto opened = h.open("plain.pdf", testkit::pdf(testkit::document("", 1)));
    ASSERT_TRUE(opened);
    id = *opened;
    ASSERT_TRUE(h.run("tools.document_js").ok());
    h.frame();
    ASSERT_EQ(h.dialog(), DialogKind::DocumentJs);
  }
  Scripts scripts() {
    Scripts listed;
    for (const auto& script : h.engine().document(id)->document_scripts())
      listed.emplace_back(script.name, script.script);
    return listed;
  }
  // Types the two fields and presses the button.
  void press(const std::string& button, std::string name, std::string script) {
    dialog->state() = {std::move(name), std::move(script)};
    click(button);
  }
  void click(const std::string& label) {
    h.frame();
    const std::optional<a11y::NodeId> widget = enabled_widget(h.tree(), "Button", label);
    ASSERT_TRUE(widget) << label;
    h.send({shell::WidgetAction{shell::WidgetActionKind::Click, *widget}});
  }
  // The listed scripts' rows and whether each is drawn selected.
  std::vector<std::pair<std::string, bool>> rows() {
    h.frame();
    std::vector<std::pair<std::string, bool>> listed;
    for (const auto& [node_id, node] : h.tree().nodes) {
      if (node.role == "ListItem") listed.emplace_back(node.label.value_or(""), node.selected.value_or(false));
    }
    std::sort(listed.begin(), listed.end());
    return listed;
  }
  std::optional<std::string> undo_label() { return h.engine().document(id)->undo_label(); }

  test::UnitHarness h;
  DocumentJsDialog* dialog = h.add<DocumentJsDialog>();
  engine::DocumentId id{};
};

TEST_F(DocumentScripts, SaveAddsOrReplacesByTheTrimmedNameAndBlankNamesDoNothing) {
  EXPECT_TRUE(shows_label(h.tree(), "This document has no document-level scripts."));
  const struct {
    const char* name;
    const char* script;
    Scripts after;
    const char* label;  // the newest undo step, null: none
  } cases[] = {
      {"   ", "var x = 1;", {}, nullptr},
      {"", "var x = 1;", {}, nullptr},
      {"  calc \t",
       "function calc() { return 1; }",
       {{"calc", "function calc() { return 1; }"}},
       "Edit document JavaScript"},
      {"calc",
       "function calc() { return 2; }",
       {{"calc", "function calc() { return 2; }"}},
       "Edit document JavaScript"},
      {"Calc", "var y;", {{"Calc", "var y;"}, {"calc", "function calc() { return 2; }"}}, "Edit document JavaScript"},
  };
  std::size_t steps = 0;
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    press("Save", row.name, row.script);
    EXPECT_EQ(scripts(), row.after);
    EXPECT_EQ(undo_label(), row.label ? std::optional<std::string>(row.label) : std::nullopt);
    if (row.label) ++steps;
    // The fields keep what was typed.
    EXPECT_EQ(dialog->state().name, row.name);
    EXPECT_EQ(h.engine().document(id)->parsed()->undo.size(), steps);
  }
  EXPECT_EQ(h.dialog(), DialogKind::DocumentJs);
  EXPECT_FALSE(shows_label(h.tree(), "This document has no document-level scripts."));
  // Names differing in case are two rows; the one the name field holds is
  // drawn selected, without its source being loaded.
  dialog->state() = {"calc", "typed"};
  EXPECT_EQ(rows(), (std::vector<std::pair<std::string, bool>>{{"Calc", false}, {"calc", true}}));
  EXPECT_EQ(dialog->state().script, "typed");
  // A script the engine runs as the document's own: the console calls it.
  JsConsoleDialog* console = h.add<JsConsoleDialog>();
  console->input() = "calc() + 40";
  console->run(h.ctx());
  EXPECT_EQ(console->output().lines().back(), "42");
}

TEST_F(DocumentScripts, ARowFillsBothFieldsAndDeleteNeedsAnExistingName) {
  press("Save", "first", "var a = 1;");
  press("Save", "second", "var b = 2;");
  dialog->state() = {};
  h.frame();
  const std::optional<a11y::NodeId> row = enabled_widget(h.tree(), "ListItem", "first");
  ASSERT_TRUE(row);
  h.send({shell::WidgetAction{shell::WidgetActionKind::Click, *row}});
  EXPECT_EQ(dialog->state().name, "first");
  EXPECT_EQ(dialog->state().script, "var a = 1;");

  press("Delete", "nothing", "kept");
  EXPECT_EQ(scripts().size(), 2u);
  EXPECT_EQ(dialog->state().name, "nothing");
  EXPECT_EQ(dialog->state().script, "kept");
  EXPECT_EQ(undo_label(), "Edit document JavaScript");
  press("Delete", "First", "kept");  // names are compared as they are written
  EXPECT_EQ(scripts().size(), 2u);

  press("Delete", " first ", "");
  EXPECT_EQ(scripts(), (Scripts{{"second", "var b = 2;"}}));
  EXPECT_EQ(undo_label(), "Delete document JavaScript");
  EXPECT_TRUE(dialog->state().name.empty() && dialog->state().script.empty());
  EXPECT_EQ(rows(), (std::vector<std::pair<std::string, bool>>{{"second", false}}));

  // One step takes the deletion back; the command opens the dialog fresh.
  ASSERT_TRUE(h.engine().undo(id).ok());
  EXPECT_EQ(scripts().size(), 2u);
  dialog->state() = {"left", "over"};
  click("Close");
  EXPECT_EQ(h.dialog(), std::nullopt);
  ASSERT_TRUE(h.run("tools.document_js").ok());
  EXPECT_TRUE(dialog->state().name.empty() && dialog->state().script.empty());
}

}  // namespace
}  // namespace vl::desktop

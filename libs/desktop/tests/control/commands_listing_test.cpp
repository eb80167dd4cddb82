// What ui.commands lists and which commands may run: pinned at home and
// with a two-page document, so moving a command's action keeps both.
#include <gtest/gtest.h>

#include <map>

#include "command_table/commands.hpp"
#include "control_test_support.hpp"
#include "desktop/models/command_search.hpp"
#include "support/open_save.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::desktop {
namespace {

using control::Json;
using test::ControlFixture;

// Compared as a whole vector, so a missing id, an extra one or a changed order each fail the test.
// The order is that of the command table, with ui.dock last because the listing adds it after the
// table. A new table command that is enabled without a document needs a line here at its place in
// the table. Each id here also stands in the longer list below, in the same relative order, as
// opening a document turns none of these commands off. A new entry therefore belongs in both
// lists.
const std::vector<std::string> kEnabledAtHome = {"file.open",
                                                 "file.open_recent",
                                                 "file.clear_recent",
                                                 "file.pin_folder",
                                                 "create.blank",
                                                 "create.file",
                                                 "create.multiple",
                                                 "create.images",
                                                 "create.clipboard",
                                                 "page.combine",
                                                 "view.palette",
                                                 "ui.dock.reset",
                                                 "view.theme",
                                                 "view.theme.system",
                                                 "view.theme.light",
                                                 "view.theme.dark",
                                                 "actions.wizard",
                                                 "actions.distribution",
                                                 "actions.optimize_scans",
                                                 "form.merge_data",
                                                 "sign.fill.signature.change",
                                                 "sign.fill.signature.remove",
                                                 "sign.fill.initials.remove",
                                                 "sign.fill.initials.change",
                                                 "app.preferences",
                                                 "ocr.recognize_batch",
                                                 "help.shortcuts",
                                                 "help.check_updates",
                                                 "help.about",
                                                 "ui.dock"};

// The cover page waits for a two-page layout.
const std::vector<std::string> kEnabledWithADocument = {"file.open",
                                                        "file.open_recent",
                                                        "file.clear_recent",
                                                        "file.pin_folder",
                                                        "create.blank",
                                                        "measure.distance",
                                                        "measure.perimeter",
                                                        "measure.area",
                                                        "measure.scale",
                                                        "measure.info",
                                                        "measure.snap",
                                                        "measure.export",
                                                        "page.copy",
                                                        "page.cut",
                                                        "page.paste",
                                                        "create.file",
                                                        "create.multiple",
                                                        "create.images",
                                                        "create.clipboard",
                                                        "page.combine",
                                                        "file.save",
                                                        "file.save_as",
                                                        "file.close",
                                                        "file.close_all",
                                                        "print.dialog",
                                                        "file.properties",
                                                        "edit.find",
                                                        "edit.advanced_search",
                                                        "view.palette",
                                                        "view.layout.continuous",
                                                        "view.layout.single",
                                                        "view.layout.two_up",
                                                        "view.fit_width_scrolling",
                                                        "view.fit_one_page",
                                                        "view.fit_visible",
                                                        "view.marquee_zoom",
                                                        "edit.column_select",
                                                        "edit.snapshot",
                                                        "view.full_screen",
                                                        "view.read_mode",
                                                        "view.focus_page_input",
                                                        "ui.dock.reset",
                                                        "view.theme",
                                                        "view.theme.system",
                                                        "view.theme.light",
                                                        "view.theme.dark",
                                                        "comment.list",
                                                        "comment.note",
                                                        "comment.freetext",
                                                        "comment.highlight",
                                                        "comment.underline",
                                                        "comment.strikeout",
                                                        "comment.squiggly",
                                                        "comment.ink",
                                                        "comment.line",
                                                        "comment.arrow",
                                                        "comment.square",
                                                        "comment.circle",
                                                        "comment.polygon",
                                                        "comment.polyline",
                                                        "comment.cloud",
                                                        "comment.callout",
                                                        "comment.caret",
                                                        "comment.replace",
                                                        "comment.attach",
                                                        "comment.eraser",
                                                        "form.fields",
                                                        "comment.import",
                                                        "comment.stamp",
                                                        "comment.hide_all",
                                                        "standards.pdfa",
                                                        "actions.wizard",
                                                        "actions.distribution",
                                                        "actions.optimize_scans",
                                                        "doc.compare",
                                                        "form.detect",
                                                        "form.merge_data",
                                                        "form.prepare",
                                                        "edit.text",
                                                        "edit.edit_text",
                                                        "edit.link",
                                                        "edit.links_from_urls",
                                                        "edit.remove_links",
                                                        "edit.bates",
                                                        "edit.image",
                                                        "redact.mark",
                                                        "redact.pages",
                                                        "redact.search",
                                                        "redact.properties",
                                                        "protect.remove_hidden",
                                                        "redact.sanitize",
                                                        "form.add.text",
                                                        "form.add.checkbox",
                                                        "form.add.radio",
                                                        "form.add.combo",
                                                        "form.add.list",
                                                        "form.add.button",
                                                        "form.add.image",
                                                        "form.add.date",
                                                        "form.add.signature",
                                                        "sign.digital",
                                                        "sign.certify",
                                                        "sign.certify_invisible",
                                                        "sign.validate",
                                                        "sign.panel",
                                                        "sign.fill.text",
                                                        "sign.fill.check",
                                                        "sign.fill.cross",
                                                        "sign.fill.dot",
                                                        "sign.fill.line",
                                                        "sign.fill.date",
                                                        "sign.fill.signature",
                                                        "sign.fill.initials",
                                                        "sign.fill.signature.change",
                                                        "sign.fill.signature.remove",
                                                        "sign.fill.initials.remove",
                                                        "sign.fill.initials.change",
                                                        "export.image",
                                                        "optimize.reduce",
                                                        "optimize.advanced",
                                                        "export.text",
                                                        "export.docx",
                                                        "export.html",
                                                        "export.rtf",
                                                        "export.xlsx",
                                                        "export.pptx",
                                                        "export.ps",
                                                        "export.eps",
                                                        "app.preferences",
                                                        "tools.js_console",
                                                        "tools.document_js",
                                                        "ocr.recognize",
                                                        "ocr.recognize_batch",
                                                        "a11y.check",
                                                        "a11y.report",
                                                        "a11y.reading_options",
                                                        "a11y.alt_text",
                                                        "export.all_images",
                                                        "edit.header_footer",
                                                        "edit.watermark",
                                                        "edit.background",
                                                        "protect.password",
                                                        "protect.properties",
                                                        "page.find_blank",
                                                        "page.organize",
                                                        "bookmark.add",
                                                        "bookmark.from_structure",
                                                        "page.rotate",
                                                        "page.rotate_ccw",
                                                        "page.delete",
                                                        "page.insert_blank",
                                                        "page.rotate_dialog",
                                                        "page.duplicate",
                                                        "page.crop",
                                                        "page.boxes",
                                                        "page.insert",
                                                        "page.replace",
                                                        "page.extract",
                                                        "page.split",
                                                        "page.number",
                                                        "help.shortcuts",
                                                        "help.check_updates",
                                                        "help.about",
                                                        "ui.dock"};

// Reduces a ui.commands answer to the ids that may run now, keeping the listing's order so that
// the result can be compared directly with the pinned lists. An answer with no enabled command
// gives an empty vector.
std::vector<std::string> enabled_ids(const Json& listing) {
  std::vector<std::string> ids;
  // The listing is const, so reading a key cannot add it: the answer must hold "commands", and
  // each entry its "enabled", before this function is called.
  for (const Json& entry : listing["commands"]) {
    // Compared with a JSON boolean, so an entry whose "enabled" held the number 1 or the text
    // "true" would not count as enabled. The id is then read as a string, which throws if it is of
    // another type and so fails the test.
    if (entry["enabled"] == true) ids.push_back(entry["id"].get<std::string>());
  }
  return ids;
}

// Checks which commands are listed and in what order, whether or not they can run. The fixture has
// no document open here, so commands such as file.save are disabled and must still be listed.
TEST_F(ControlFixture, CommandsListEveryCommandInTableOrderThenArrangePanel) {
  const Json listing = ok("ui.commands");
  std::vector<std::string> ids;
  // Takes each id without looking at "enabled", unlike enabled_ids above. Repeated ids are kept,
  // so a command listed twice makes this vector longer than the expected one.
  for (const Json& entry : listing["commands"]) ids.push_back(entry["id"].get<std::string>());
  std::vector<std::string> expected;
  // The expected ids come from the table itself, so adding or moving a table row needs no change
  // in this test. The pinned lists at the top do need one when the row is enabled in either state.
  for (const command_table::Command& command : command_table::all()) expected.emplace_back(command.id);
  // Arranging panels has no row in the table: the listing adds it by itself, so it is added by
  // hand here, after the last table row.
  expected.emplace_back("ui.dock");
  EXPECT_EQ(ids, expected);
}

// The keys listed are those the menus show and the window runs, Ctrl with
// a digit among them.
TEST_F(ControlFixture, CommandsListTheShortcutsTheMenusShow) {
  // Shortcuts are listed whether or not a command can run now. Of the cases below, file.save_as
  // and view.fit_visible are disabled while no document is open, and their keys are expected all
  // the same.
  const Json listing = ok("ui.commands");
  // Holds one JSON value per id: the shortcut's text, or null where the entry has no such key.
  // Keeping null rather than leaving the id out lets commands with and without a shortcut be
  // compared in the same way below.
  std::map<std::string, Json> listed;
  // A command without a shortcut has no such key.
  for (const Json& entry : listing["commands"])
    listed[entry["id"].get<std::string>()] = entry.value("shortcut", Json());
  // These rows pin the spelling as literal text: the names of the modifiers, their order, the plus
  // signs, and a key that is punctuation or a digit. The loop over the table further down only
  // compares two outputs of the program, so it would not notice if both changed their spelling
  // together.
  const struct {
    const char* id;
    // Given as JSON so that a row can hold either a text or null. The nullptr for file.open_recent
    // becomes a JSON null, which equals the default stored for an entry without a shortcut.
    Json shortcut;
  } cases[] = {
      {"app.preferences", "Ctrl+,"},  {"view.read_mode", "Ctrl+H"},  {"file.save_as", "Ctrl+Shift+S"},
      {"view.fit_visible", "Ctrl+3"}, {"file.open_recent", nullptr},
  };
  // Indexing the map with an id it lacks adds a null, which is equal to "no shortcut". This loop
  // therefore checks keys and not presence: that each table command is listed at all is settled by
  // the test on table order above.
  for (const auto& c : cases) EXPECT_EQ(listed[c.id], c.shortcut) << c.id;
  // Goes through the whole table, so a shortcut added to any row is covered without a new case.
  // ui.dock is not in the table and is not checked here.
  for (const command_table::Command& command : command_table::all()) {
    // Holds nothing for a command without a shortcut. That has to be turned into a JSON null
    // before comparing, since null is what the map holds for such an entry.
    const std::optional<std::string> shown = commands::shortcut_for_id(command.id);
    EXPECT_EQ(listed[std::string(command.id)], shown ? Json(*shown) : Json(nullptr)) << command.id;
  }
}

// Both states are checked in one app, home first, because nothing here closes the document once it
// is open. The second listing also shows that ui.commands works out what is enabled at each
// request: the same question gives a longer list after the document opens.
TEST_F(ControlFixture, CommandsEnabledAtHomeAndWithADocument) {
  EXPECT_EQ(enabled_ids(ok("ui.commands")), kEnabledAtHome);
  // An ASSERT, because if the document did not open, the second comparison would only report a
  // long list of missing ids and hide the real cause. Two pages matter as well: the pinned list
  // belongs to this document, and another page count could enable other commands.
  ASSERT_TRUE(
      test::open_pdf_bytes(app_, "two.pdf", std::nullopt, testkit::pdf(testkit::document("", 2)), std::nullopt).ok());
  // The document is freshly opened and unchanged, so edit.undo is in neither list: there is no
  // step to undo yet. Commands such as file.save and page.rotate, which need only the document,
  // are what this list has beyond the one for home.
  EXPECT_EQ(enabled_ids(ok("ui.commands")), kEnabledWithADocument);
}

// The two refusals have different texts, so a client can tell a misspelled id from a command that
// exists but cannot run now. Both are answered as errors, while a command that runs is answered
// with its id.
TEST_F(ControlFixture, CommandsRefuseUnknownAndDisabledIdsWithTheirTexts) {
  // The id is repeated in quotes exactly as it was sent, and the text points to the request that
  // lists the valid ones.
  EXPECT_EQ(error("ui.command", {{"id", "no.such"}}), "unknown command \"no.such\" (see ui.commands)");
  // No document is open in this test, so file.save is known but disabled. The channel gives the
  // general text and not the particular reason, just as it does for a command the document's
  // permissions hold back.
  EXPECT_EQ(error("ui.command", {{"id", "file.save"}}), "file.save is disabled right now");
  // page.combine is in the list for home, so it runs without a document. The answer is an object
  // with one key, "ran", holding the id. The parentheses around the expected value are needed
  // because the macro would otherwise split it at the comma inside the braces.
  EXPECT_EQ(ok("ui.command", {{"id", "page.combine"}}), (Json{{"ran", "page.combine"}}));
}

}  // namespace
}  // namespace vl::desktop

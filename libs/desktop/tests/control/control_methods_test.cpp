/*
 * Calls the ui.* methods through the fixture's ok() and error(), which return a method's result or
 * its error text, and compares them with what ui.state, ui.inspect and the shell then report.
 * Tests that look up widgets first request a repaint and pump the shell until idle, so that there
 * is a drawn window to search. A request runs inside a frame, and methods that produce input
 * answer some frames later, which is why frame counts are checked too. State carries over from
 * call to call within a test, so the order of the steps matters.
 */
#include <gtest/gtest.h>
#include <imgui.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "control_test_support.hpp"
#include "desktop/limits.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"
#include "testkit/corpus.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::desktop {
namespace {

using control::Json;
using test::ControlFixture;

// The tests need several pages to move through; this document has 14.
std::string tracemonkey() { return (testkit::corpus_dir() / "pdfjs__tracemonkey.pdf").string(); }

// With no document open, the list is an empty array and the active document is null, so both keys
// can be read without checking first that they exist.
TEST_F(ControlFixture, StateWithoutDocumentsShowsHome) {
  const Json state = ok("ui.state");
  EXPECT_EQ(state["documents"], Json::array());
  EXPECT_TRUE(state["active"].is_null());
  EXPECT_EQ(state["home"], true);
  EXPECT_EQ(state["window"], (Json{{"width", 1440}, {"height", 920}, {"pixels_per_point", 1}}));
  EXPECT_EQ(state["password_prompt"], false);
}

// Page numbers are 1-based throughout. The fit is set before opening because it applies to new
// tabs; with a whole page fitted, one PageDown moves exactly one page.
TEST_F(ControlFixture, OpenShowsPageOneFittedAndKeysMoveThroughPages) {
  VL_SKIP_WITHOUT_CORPUS();
  // New tabs fit the width unless told otherwise.
  ok("ui.set", {{"key", "default-zoom"}, {"value", "fit-page"}});
  const Json opened = ok("ui.open", {{"path", tracemonkey()}});
  // The path comes back as it was given, while the state below lists the document by file name
  // alone.
  EXPECT_EQ(opened, (Json{{"opened", tracemonkey()}, {"password_prompt", false}}));
  shell_.request_repaint();
  Json state = ok("ui.state");
  ASSERT_EQ(state["documents"].size(), 1u);
  EXPECT_EQ(state["documents"][0]["name"], "pdfjs__tracemonkey.pdf");
  EXPECT_EQ(state["documents"][0]["pages"], 14);
  EXPECT_EQ(state["documents"][0]["doc"], 1);
  EXPECT_EQ(state["active"]["page"], 1);
  EXPECT_EQ(state["active"]["fit"], "Page");
  EXPECT_EQ(state["active"]["layout"], "Continuous");
  ASSERT_EQ(state["active"]["pages_on_screen"].size(), 2u);  // the top of page 2 shows below page 1
  EXPECT_EQ(state["active"]["pages_on_screen"][0]["page"], 1);
  EXPECT_EQ(shell_.title(), "pdfjs__tracemonkey.pdf \u2014 Vellarin");

  struct Step {
    const char* key;
    int page;
  };
  // Each row continues from the page the row before it left. The second PageDown at 14 and the
  // last PageUp at 1 cover both ends: the page stays where it is, neither wrapping round nor
  // leaving the range 1 to 14.
  for (const Step& step : {Step{"PageDown", 2}, Step{"PageDown", 3}, Step{"PageUp", 2}, Step{"End", 14},
                           Step{"PageDown", 14}, Step{"Home", 1}, Step{"PageUp", 1}}) {
    EXPECT_EQ(ok("ui.key", {{"key", step.key}}), (Json{{"key", step.key}}));
    EXPECT_EQ(ok("ui.state")["active"]["page"], step.page) << step.key;
  }
}

// A click by label considers enabled widgets only and compares without regard to case. When
// several widgets match, it refuses to choose and asks for an id or a role.
TEST_F(ControlFixture, ClickByLabelIgnoresCaseAndSkipsDisabledButtons) {
  VL_SKIP_WITHOUT_CORPUS();
  ok("ui.open", {{"path", tracemonkey()}});
  shell_.request_repaint();
  shell_.pump_until_idle(app_);
  // Page 1 is showing, so the button exists but is disabled; the lookup passes over it and reports
  // that nothing matches.
  EXPECT_EQ(error("ui.click", {{"label", "Previous page"}}),
            "ui.click: no enabled clickable widget labelled \"Previous page\" (try ui.inspect with query)");
  const Json clicked = ok("ui.click", {{"label", "NEXT PAGE"}});
  // The answer holds the label as the widget spells it, not as the caller typed it.
  EXPECT_EQ(clicked["label"], "Next page");
  EXPECT_EQ(ok("ui.state")["active"]["page"], 2);
  // By id, given as digits.
  ok("ui.click", {{"id", std::to_string(clicked["clicked"].get<std::uint64_t>())}});
  // The id taken from the first click still names the same button after the page has changed, so
  // the second click moves from page 2 to page 3.
  EXPECT_EQ(ok("ui.state")["active"]["page"], 3);
  // The Edit menu and the Edit mode share their label: the role picks one.
  EXPECT_EQ(error("ui.click", {{"label", "Edit"}}),
            "ui.click: 2 widgets are labelled \"Edit\"; click one by id or pass its role");
  EXPECT_EQ(ok("ui.click", {{"label", "Edit"}, {"role", "tab"}})["label"], "Edit");
  EXPECT_EQ(ok("ui.state")["mode"], "Edit");
}

// Unlike a lookup by label, one by id does find a disabled widget, so the error can name the
// widget and say what is wrong with it.
TEST_F(ControlFixture, DisabledAndUnfocusableWidgetsAreRefusedByTheirIds) {
  VL_SKIP_WITHOUT_CORPUS();
  ok("ui.open", {{"path", tracemonkey()}});
  shell_.request_repaint();
  shell_.pump_until_idle(app_);
  // ui.inspect lists disabled widgets as well, which is how the id of a button that cannot be
  // clicked is obtained here.
  const Json previous = ok("ui.inspect", {{"query", "previous page"}})["widgets"][0];
  ASSERT_EQ(previous["enabled"], false);
  const std::string id = std::to_string(previous["id"].get<std::uint64_t>());
  // The id is passed as a JSON number here; the click by label test passes it as a string of
  // digits.
  EXPECT_EQ(error("ui.click", {{"id", previous["id"]}}), "ui.click: widget " + id + " (Previous page) is disabled");
  EXPECT_EQ(error("ui.focus", {{"id", previous["id"]}}), "ui.focus: widget " + id + " is disabled or not focusable");
  // The rail's page count.
  const Json label = ok("ui.inspect", {{"role", "label"}, {"query", "14"}})["widgets"][0];
  EXPECT_EQ(error("ui.focus", {{"id", label["id"]}}),
            "ui.focus: widget " + std::to_string(label["id"].get<std::uint64_t>()) + " is disabled or not focusable");
  // None of the refused calls had an effect: page 1 is still the active one.
  EXPECT_EQ(ok("ui.state")["active"]["page"], 1);
}

// Takes the button's rectangle from ui.inspect and clicks a point inside it, so the press has to
// find its target by position instead of by id or label.
TEST_F(ControlFixture, ClickAtAPointPressesTheButtonThere) {
  VL_SKIP_WITHOUT_CORPUS();
  ok("ui.open", {{"path", tracemonkey()}});
  shell_.request_repaint();
  shell_.pump_until_idle(app_);
  const Json found = ok("ui.inspect", {{"role", "button"}, {"query", "next page"}});
  // The query must match a single button, or the first rectangle could belong to another widget.
  ASSERT_EQ(found["count"], 1);
  // The rectangle is [x0, y0, x1, y1] in points, so the mean of entries 1 and 3 is the vertical
  // middle.
  const Json rect = found["widgets"][0]["rect"];
  // Near its left end, inside the rail: a button wider than the rail is
  // cut at the rail's edge.
  const float x = rect[0].get<float>() + 8;
  const float y = (rect[1].get<float>() + rect[3].get<float>()) / 2;
  // Pressed and released in frames of their own, as a user's click.
  ok("ui.click", {{"x", x}, {"y", y}});
  EXPECT_EQ(ok("ui.state")["active"]["page"], 2);
  // The secondary button does not press it.
  ok("ui.click", {{"x", x}, {"y", y}, {"button", "right"}});
  // The page is still 2 from the first click; had the secondary button pressed it, this would be
  // 3.
  EXPECT_EQ(ok("ui.state")["active"]["page"], 2);
}

// The filters combine, and role and query both ignore case: "button" finds widgets whose role
// reads "Button". The counts depend on the home page being shown with no document open.
TEST_F(ControlFixture, InspectFiltersByRoleQueryFocusAndLimit) {
  shell_.request_repaint();
  shell_.pump_until_idle(app_);
  const Json buttons = ok("ui.inspect", {{"role", "button"}});
  // The bars without a document: the five menus, Home, Open, the
  // shortcuts and theme buttons, the palette's box and the three quick
  // actions; the Tools panel's close button and its list's "View more";
  // Home's five tool tiles, its "Open file" tile and "Pin a folder…".
  EXPECT_EQ(buttons["count"], 22);
  EXPECT_EQ(buttons["truncated"], false);
  for (const Json& widget : buttons["widgets"]) {
    EXPECT_EQ(widget["role"], "Button");
    EXPECT_EQ(widget["depth"], 1);
    // Ids stay below 2^53, the range in which a double holds each integer exactly, so a client
    // that reads JSON numbers as doubles can send an id back unchanged.
    EXPECT_LT(widget["id"].get<std::uint64_t>(), std::uint64_t{1} << 53);
  }
  EXPECT_EQ(ok("ui.inspect", {{"role", "button"}, {"query", "KEYBOARD"}})["count"], 1);
  // A query matches part of a label: "OPEN" finds both the "Open" button and the "Open file" tile.
  EXPECT_EQ(ok("ui.inspect", {{"role", "button"}, {"query", "OPEN"}})["count"], 2);
  const Json none = ok("ui.inspect", {{"limit", 0}});
  EXPECT_EQ(none["widgets"], Json::array());
  // A limit of 0 is valid and lists nothing, and truncated still tells the caller that there were
  // matches left out.
  EXPECT_EQ(none["truncated"], true);
  EXPECT_EQ(ok("ui.inspect", {{"focused", true}})["count"], 0);
  // The root window is never listed.
  EXPECT_EQ(ok("ui.inspect", {{"role", "window"}})["count"], 0);
}

// Each row gives a method, its parameters and the exact error text expected. Callers see these
// texts, so rewording a message means changing its row. No document is open, which the rows for
// zoom, page-boxes and page.rotate rely on.
TEST_F(ControlFixture, ParameterMessages) {
  struct Row {
    const char* method;
    // A nullptr in a row becomes JSON null. ui.resize rejects it as not being an object, while an
    // unknown method is reported before its parameters are looked at.
    Json params;
    std::string message;
  };
  // Many rows sit just past a limit: a width of 319.5 is under 320, and a height of 8192.5 is over
  // 8192. The coordinate 1e40 is finite as a double but beyond the largest float, about 3.4e38, so
  // it is refused as not finite. The region {10, 10, 10, 20} has four numbers but no width. "auth"
  // is unknown here because the server answers it itself, before requests reach these methods.
  const Row rows[] = {
      {"ui.foo", nullptr,
       "unknown method \"ui.foo\" (ui.state, ui.inspect, ui.click, ui.focus, ui.resize, ui.quit, ui.move, ui.drag, "
       "ui.type, ui.key, ui.command, ui.commands, ui.set, ui.open, ui.screenshot)"},
      {"auth",
       {{"token", "x"}},
       "unknown method \"auth\" (ui.state, ui.inspect, ui.click, ui.focus, ui.resize, "
       "ui.quit, ui.move, ui.drag, ui.type, ui.key, ui.command, ui.commands, ui.set, "
       "ui.open, ui.screenshot)"},
      {"ui.quit", {{"force", true}}, "ui.quit: unknown parameter \"force\""},
      {"ui.quit", Json::array(), "ui.quit: params must be an object"},
      {"ui.resize", nullptr, "ui.resize: params must be an object"},
      {"ui.resize",
       {{"width", 319.5}, {"height", 600}},
       "ui.resize: width must be between 320 and 8192 logical points"},
      {"ui.resize", {{"width", 400}}, "ui.resize: height must be between 320 and 8192 logical points"},
      {"ui.move", {{"x", 1e40}, {"y", 1}}, "ui.move: x must be a finite coordinate in points"},
      {"ui.move", {{"x", 1}}, "ui.move: y must be a finite coordinate in points"},
      {"ui.type", Json::object(), "ui.type: missing string parameter text"},
      {"ui.open", Json::object(), "ui.open: missing string parameter path"},
      {"ui.key",
       {{"key", "enter"}},
       "ui.key: unknown key \"enter\" (for example A, Enter, Escape, ArrowDown, F5, ...)"},
      {"ui.key",
       {{"key", "Enter"}, {"modifiers", {"Ctrl"}}},
       "ui.key: unknown modifier \"Ctrl\" (command, shift, alt, ctrl)"},
      {"ui.drag", {{"from", {0, 0, 0}}, {"to", {1, 1}}}, "ui.drag: from must be [x, y] in points"},
      {"ui.drag", {{"from", {0, 0}}}, "ui.drag: to must be [x, y] in points"},
      {"ui.drag",
       {{"from", {0, 0}}, {"to", {1, 1}}, {"modifiers", {"hyper"}}},
       "ui.key: unknown modifier \"hyper\" (command, shift, alt, ctrl)"},
      {"ui.drag",
       {{"from", {0, 0}}, {"to", {1, 1}}, {"button", "back"}},
       "ui.drag: unknown button \"back\" (primary, secondary, middle)"},
      {"ui.click",
       {{"x", 1}, {"y", 2}, {"button", "back"}},
       "ui.click: unknown button \"back\" (primary, secondary, middle)"},
      {"ui.click", {{"x", 1}}, "ui.click: pass id, label, or x and y"},
      {"ui.click", {{"id", -1}}, "ui.click: id must be a widget id from ui.inspect"},
      {"ui.click", {{"id", 1.5}}, "ui.click: id must be a widget id from ui.inspect"},
      {"ui.click", {{"id", 12}}, "ui.click: no widget with id 12 on screen (run ui.inspect again)"},
      {"ui.focus", {{"id", 1}, {"label", "a"}}, "ui.focus: pass exactly one widget id or label"},
      {"ui.focus", Json::object(), "ui.focus: pass exactly one widget id or label"},
      {"ui.focus", {{"label", "a"}, {"x", 1}}, "ui.focus: unknown parameter \"x\""},
      {"ui.focus", {{"label", "open"}}, "ui.focus: no enabled focusable widget labelled \"open\""},
      {"ui.screenshot", {{"region", {10, 10, 10, 20}}}, "region must be [x0, y0, x1, y1] in points"},
      {"ui.screenshot", {{"region", {0, 0, 10}}}, "region must be [x0, y0, x1, y1] in points"},
      {"ui.command", {{"id", "no.such"}}, "unknown command \"no.such\" (see ui.commands)"},
      {"ui.command", Json::object(), "ui.command: missing string parameter id"},
      {"ui.resize",
       {{"width", 800}, {"height", 8192.5}},
       "ui.resize: height must be between 320 and 8192 logical points"},
      {"ui.set", {{"key", "zoom"}}, "ui.set: missing parameter value"},
      {"ui.set", {{"value", 1}}, "ui.set: missing string parameter key"},
      {"ui.set", {{"key", "width"}, {"value", 125}}, "unknown option width"},
      {"ui.set", {{"key", "zoom"}, {"value", 125}}, "`zoom` needs an open document"},
      {"ui.set", {{"key", "dialog"}, {"value", "page-boxes"}}, "dialog page-boxes is not available"},
      {"ui.command", {{"id", "page.rotate"}}, "page.rotate is disabled right now"},
  };
  // Settles the window before the rows run, so that frames left over from start-up are not counted
  // against the first one.
  shell_.request_repaint();
  shell_.pump_until_idle(app_);
  for (const Row& row : rows) {
    const std::uint64_t frames = shell_.frame_count();
    // The parameters are printed on failure because several rows share a method.
    EXPECT_EQ(error(row.method, row.params), row.message) << row.method << " " << row.params.dump();
    // A failed method queues nothing: one frame runs the request, no more.
    EXPECT_LE(shell_.frame_count() - frames, 1u) << row.method;
  }
}

// What ui.set answered shows once the window has settled, without any
// input after it: the dialog opened, the look changed.
TEST_F(ControlFixture, SetShowsWhatItAnsweredWithoutFurtherInput) {
  testkit::ScratchDir scratch;
  // The two-page file is generated on the spot, so this test runs without the corpus.
  ASSERT_TRUE(testkit::write_file(scratch / "two.pdf", *testkit::pdf(testkit::document("", 2))));
  ok("ui.open", {{"path", (scratch / "two.pdf").string()}});
  ok("ui.set", {{"key", "dialog"}, {"value", "page-boxes"}});
  EXPECT_EQ(ok("ui.state")["dialog"], "PageBoxes");
  // Looks into the drawn tree directly, since another request would itself run frames and could
  // hide a dialog that appeared late.
  const auto& nodes = app_.tree().nodes;
  EXPECT_TRUE(std::any_of(nodes.begin(), nodes.end(), [](const auto& entry) {
    return entry.second.role == "Button" && entry.second.label == "Set to zero";
  }));
  ok("ui.set", {{"key", "dialog"}, {"value", "none"}});

  // Copied by value: the style is changed in place when the theme switches, so a reference would
  // compare the new colour with itself.
  const ImVec4 light_text = ImGui::GetStyle().Colors[ImGuiCol_Text];
  ok("ui.set", {{"key", "theme"}, {"value", "dark"}});
  EXPECT_NE(ImGui::GetStyle().Colors[ImGuiCol_Text].x, light_text.x);
  // At 200 percent sizes double: 40 points become 80 pixels, and the 13 point font is rasterised
  // at 26.
  ok("ui.set", {{"key", "ui-scale"}, {"value", 200}});
  EXPECT_EQ(ui_scale::px(40), 80.0f);
  EXPECT_EQ(theme::proportional(13).face->FontSize, 26.0f);
  // The scale is accepted as a number, as above, or as text with a percent sign. Going back to 100
  // also shows that the font returns to 13.
  ok("ui.set", {{"key", "ui-scale"}, {"value", "100%"}});
  EXPECT_EQ(theme::proportional(13).face->FontSize, 13.0f);
}

// Input is fed in batches, one per frame, and the answer waits until they have been drawn. The
// frame counts pin this down, so a change in how input is split into batches shows up here.
TEST_F(ControlFixture, InputMethodsAnswerAfterTheirBatchesAndOneMoreFrame) {
  shell_.request_repaint();
  shell_.pump_until_idle(app_);
  struct Row {
    const char* method;
    Json params;
    Json result;
    std::uint64_t frames;  // after the one that ran the request
  };
  // A drag of n steps takes n + 4 frames after the request's own: 0 steps counts as 1 and gives 5,
  // and 1000 is capped at 200 and gives 204. A fractional count such as 2.5 is not rounded but
  // replaced by 8, giving 12. The drag of 4 steps would take 8, and the highlighted links add the
  // ninth.
  const Row rows[] = {
      {"ui.click", {{"x", 700}, {"y", 500.5}}, {{"clicked", {700, 500.5}}}, 4},
      {"ui.move", {{"x", 3}, {"y", 4}}, {{"moved", {3, 4}}}, 2},
      {"ui.type", {{"text", "abc"}}, {{"typed", true}}, 2},
      {"ui.key", {{"key", "A"}, {"modifiers", "shift"}}, {{"key", "A"}}, 3},
      // Over the home page's links, which light up under the pointer: the
      // picture changes once more after the last batch.
      {"ui.drag", {{"from", {10, 10}}, {"to", {110, 10}}, {"steps", 4}}, {{"dragged", {{10, 10}, {110, 10}}}}, 9},
      {"ui.drag", {{"from", {0, 0}}, {"to", {1, 1}}, {"steps", 0}}, {{"dragged", {{0, 0}, {1, 1}}}}, 5},
      {"ui.drag", {{"from", {0, 0}}, {"to", {1, 1}}, {"steps", 2.5}}, {{"dragged", {{0, 0}, {1, 1}}}}, 12},
      {"ui.drag", {{"from", {0, 0}}, {"to", {1, 1}}, {"steps", 1000}}, {{"dragged", {{0, 0}, {1, 1}}}}, 204},
  };
  for (const Row& row : rows) {
    // Taken anew for each row, since the counter keeps running for the whole test.
    const std::uint64_t before = shell_.frame_count();
    EXPECT_EQ(ok(row.method, row.params), row.result) << row.method;
    // The frame that ran the request, the batches' frames, one more (and
    // more while the picture still changes), and the frame whose pump sent
    // the answer.
    EXPECT_EQ(shell_.frame_count() - before, row.frames + 1) << row.method << " " << row.params.dump();
  }
}

// Refusal has to come from the kind and size of the file, before its content is read: /dev/zero
// never ends, and opening a pipe for reading normally blocks until something opens it for writing.
TEST_F(ControlFixture, OpenRefusesWhatIsNotARegularFile) {
  // The process id in the name keeps test processes running at the same time out of each other's
  // folder.
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("vl-open-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string fifo = (folder / "pipe.pdf").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(error("ui.open", {{"path", "/dev/zero"}}), "Couldn't read zero: not a regular file");
  EXPECT_EQ(error("ui.open", {{"path", fifo}}), "Couldn't read pipe.pdf: not a regular file");
  // Only the start of the message is compared, as rfind with position 0 matches nowhere else.
  EXPECT_EQ(error("ui.open", {{"path", folder.string()}}).rfind("Couldn't read ", 0), 0u);
  EXPECT_EQ(error("ui.open", {{"path", (folder / "missing.pdf").string()}}),
            "Couldn't read missing.pdf: No such file or directory");
  // A sparse file past the size limit is refused before anything is read.
  const std::filesystem::path huge = folder / "huge.pdf";
  { std::ofstream(huge).put('%'); }
  // One byte over the limit is the smallest size that must be refused. Extending the file this way
  // sets its length without writing a gigabyte.
  std::filesystem::resize_file(huge, kMaxDocumentFileBytes + 1);
  EXPECT_EQ(error("ui.open", {{"path", huge.string()}}), "Couldn't read huge.pdf: the file is larger than 1024 MiB");
  std::filesystem::remove_all(folder);
}

// Opening succeeds as a request although the document is not open yet: password_prompt tells the
// caller that a password is still wanted, and the document list stays empty until it has been
// accepted.
TEST_F(ControlFixture, EncryptedFileAsksForItsPasswordBeforeItIsListed) {
  VL_SKIP_WITHOUT_CORPUS();
  const std::string path = (testkit::corpus_dir() / "qpdf__enc-XI-R6,V5,U=view,O=master.pdf").string();
  EXPECT_EQ(ok("ui.open", {{"path", path}}), (Json{{"opened", path}, {"password_prompt", true}}));
  const Json state = ok("ui.state");
  EXPECT_EQ(state["password_prompt"], true);
  EXPECT_EQ(state["documents"], Json::array());
  // Typed into the prompt's field as a user would.
  shell_.pump_until_idle(app_);
  const Json field = ok("ui.focus", {{"label", "Password"}});
  const Json focused = ok("ui.inspect", {{"focused", true}});
  ASSERT_EQ(focused["count"], 1);
  // ui.focus answers with the id it asked to focus; finding the same id among the focused widgets
  // shows that the focus really moved there, so the typed text will reach the field.
  EXPECT_EQ(focused["widgets"][0]["id"], field["focus_requested"]);
  EXPECT_EQ(focused["widgets"][0]["role"], "TextInput");
  EXPECT_FALSE(focused["widgets"][0].contains("value"));  // a password is not shown
  ok("ui.type", {{"text", "view"}});
  // Enter, since the tab strip's "Open" shares the prompt button's label.
  ok("ui.key", {{"key", "Enter"}});
  // Lets the window finish opening the document before its state is read.
  shell_.pump_until_idle(app_);
  const Json opened = ok("ui.state");
  EXPECT_EQ(opened["password_prompt"], false);
  ASSERT_EQ(opened["documents"].size(), 1u);
  EXPECT_EQ(opened["documents"][0]["name"], "qpdf__enc-XI-R6,V5,U=view,O=master.pdf");
}

// The methods ask the program through its requests, each answered.
TEST_F(ControlFixture, QuitWithNothingUnsavedQuitsAtOnce) {
  // An empty list here means that each kind of request the methods can make has something in the
  // program to answer it.
  EXPECT_EQ(app_.ctx().requests().unanswered(), std::vector<std::string>());
  EXPECT_EQ(ok("ui.quit"), (Json{{"quitting", true}, {"needs_confirmation", false}}));
}

// Rotating a page makes the document dirty, so ui.quit answers that it is not quitting and leaves
// the decision to the prompt in the window. Neither outcome is an error.
TEST_F(ControlFixture, QuitWithUnsavedChangesAsksFirst) {
  VL_SKIP_WITHOUT_CORPUS();
  ok("ui.open", {{"path", tracemonkey()}});
  ok("ui.command", {{"id", "page.rotate"}});
  ASSERT_EQ(ok("ui.state")["documents"][0]["dirty"], true);
  EXPECT_EQ(ok("ui.quit"), (Json{{"quitting", false}, {"needs_confirmation", true}}));
  // The window is still running and answers, now with its prompt open.
  EXPECT_EQ(ok("ui.state")["close_prompt"], true);
}

// Lists commands that cannot run as well, marked as not enabled, so a caller can tell a disabled
// command from an unknown one.
TEST_F(ControlFixture, CommandsListTheRegistryWithWhatCanRun) {
  const Json commands = ok("ui.commands")["commands"];
  ASSERT_FALSE(commands.empty());
  // The checks in the loop run only for entries that are found; these flags make the test fail if
  // either command is absent from the list.
  bool found_open = false;
  bool found_undo = false;
  for (const Json& entry : commands) {
    if (entry["id"] == "file.open") {
      found_open = true;
      EXPECT_EQ(entry["enabled"], true);
      EXPECT_EQ(entry["shortcut"], "Ctrl+O");
    }
    if (entry["id"] == "edit.undo") {
      found_undo = true;
      EXPECT_EQ(entry["enabled"], false) << "no document to undo in";
    }
  }
  EXPECT_TRUE(found_open);
  EXPECT_TRUE(found_undo);
}

}  // namespace
}  // namespace vl::desktop

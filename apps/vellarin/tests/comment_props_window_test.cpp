// Comment properties, attached files and links from web addresses in the
// real window, read back from the saved files by qpdf: the page menu's
// Properties changes a rectangle's colour and line width and nothing else,
// one undo takes it back; the attach tool embeds the chosen file's bytes
// under its name alone; links are made over the addresses in the text.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <set>

#include "golden.hpp"
#include "gui_support.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

// Each test drives a running window through its control client, then judges the outcome from the
// file on disk or from the window's state and picture. Page points become screen positions through
// `Page`, so a test needs the fitted page before it can draw or click. Edits reach the file only
// through `save`, which waits until the document is no longer dirty; `objects` and `annotations`
// then turn qpdf's JSON into maps that can be compared before and after. Tests that save work in a
// scratch folder and keep the unchanged source for `expect_checks`.
constexpr float kA4Width = 595.32f, kA4Height = 841.92f;

// Every object qpdf reads in the file, by "obj:N 0 R".
std::map<std::string, Json> objects(const fs::path& file) {
  // The exit status is not tested here: qpdf also exits with a nonzero status for mere warnings
  // and still prints its JSON. Only empty output counts as failure, which is recorded without
  // ending the test and gives an empty map.
  const testkit::ProcessResult json =
      testkit::run_tool({"qpdf", "--json", "--json-object=all", file.string()}, {.seconds = 60});
  std::map<std::string, Json> found;
  if (json.out.empty()) {
    ADD_FAILURE() << "qpdf --json: " << json.describe() << " " << json.err;
    return found;
  }
  const Json read = Json::parse(json.out);
  // In this JSON the "qpdf" entry is an array of two: a header with version data at 0 and the map
  // of objects at 1.
  for (const auto& [key, value] : read["qpdf"][1].items()) found[key] = value;
  return found;
}

// What a value is once a reference ("N 0 R") is followed.
const Json& resolved(const std::map<std::string, Json>& all, const Json& value) {
  // Static because the function returns a reference, which must outlive the call when the object
  // is not found.
  static const Json kNull;
  // Direct values come back as they are. A string such as "12 0 R" is looked up as "obj:12 0 R".
  // The result refers into `all` or `value`, so both must outlive it.
  if (!value.is_string() || !value.get<std::string>().ends_with(" R")) return value;
  const auto found = all.find("obj:" + value.get<std::string>());
  return found == all.end() ? kNull : found->second["value"];
}

// The annotation dictionaries of that subtype on the pages, held in their
// own objects or in the page's /Annots, by their object or page and place.
std::map<std::string, Json> annotations(const std::map<std::string, Json>& all, const std::string& subtype) {
  std::map<std::string, Json> found;
  for (const auto& [key, object] : all) {
    // Streams have no "value" entry and become null here, which the next line skips. Both branches
    // yield a temporary, kept alive by the reference for the rest of this pass.
    const Json& page = object.contains("value") ? object["value"] : Json();
    if (!page.is_object() || page.value("/Type", "") != "/Page" || !page.contains("/Annots")) continue;
    const Json& annots = resolved(all, page["/Annots"]);
    if (!annots.is_array()) continue;
    for (std::size_t i = 0; i < annots.size(); ++i) {
      const Json& annot = resolved(all, annots[i]);
      // An annotation with its own object keeps that object's key, so it can be found again after
      // a later save. One written directly in the array is named by page and index, such as "obj:3
      // 0 R#0", and that name changes if the array's order does.
      const std::string name =
          annots[i].is_string() ? "obj:" + annots[i].get<std::string>() : key + "#" + std::to_string(i);
      if (annot.is_object() && annot.value("/Subtype", "") == subtype) found[name] = annot;
    }
  }
  return found;
}

// The "Blue" swatch's colour, as the file writes it.
bool is_blue(const Json& colour) {
  // The tolerance lets a colour rounded to bytes pass: 214/255 is 0.8392, within 0.001 of 0.84.
  constexpr double kBlue[3] = {0.0, 0.47, 0.84};
  // A PDF colour array may also have no, one or four entries; only three mean RGB.
  if (!colour.is_array() || colour.size() != 3) return false;
  for (int c = 0; c < 3; ++c) {
    if (std::abs(colour[c].get<double>() - kBlue[c]) > 0.001) return false;
  }
  return true;
}

// qpdf's "N 0 R" as its object key.
std::string key_of(const Json& reference) { return "obj:" + reference.get<std::string>(); }

// qpdf's warnings about a file, its name left out.
std::string check_warnings(const testkit::ProcessResult& check, const fs::path& file) {
  std::string text = check.err;
  // The two files compared have different paths, so the path must go before their warnings can be
  // equal. Each pass removes one occurrence, and the search ends when none is left.
  for (std::size_t at; (at = text.find(file.string())) != std::string::npos;) text.erase(at, file.string().size());
  return text;
}

// The saved file checks clean, or with no warning its source did not have
// already (a corpus file with a broken cross-reference entry keeps it
// under an incremental save).
void expect_checks(const fs::path& file, const fs::path& source) {
  // qpdf exits with 3 when it found warnings but no errors. Only then, and only if the source
  // gives the same status, can the file still pass; an error in either one fails.
  const testkit::ProcessResult check = testkit::run_tool({"qpdf", "--check", file.string()}, {.seconds = 60});
  if (check.ok()) return;
  const testkit::ProcessResult before = testkit::run_tool({"qpdf", "--check", source.string()}, {.seconds = 60});
  EXPECT_TRUE(check.exited_with(3) && before.exited_with(3)) << check.describe() << check.out << check.err;
  // The whole text is compared, so a warning that was added, lost or altered fails the test.
  EXPECT_EQ(check_warnings(check, file), check_warnings(before, source));
}

// Works only with a single document open. The wait matters because the command's answer alone does
// not show that saving is over, and the tests read the file straight afterwards.
void save(Client& client) {
  ASSERT_TRUE(client.call("ui.command", {{"id", "file.save"}})["result"].is_object());
  wait_for_state(client,
                 [](const Json& s) { return s["documents"].size() == 1 && s["documents"][0]["dirty"] == false; });
}

// The A4 page in the window: page points to the screen.
struct Page {
  float left = 0, top = 0, scale = 1;
  // PDF counts y upwards from the bottom, the screen downwards from the top. A point at y = 450
  // lies 841.92 - 450 = 391.92 points below the page's top edge, which is then scaled and moved by
  // `top`.
  Json at(double x, double y) const { return Json{left + x * scale, top + (kA4Height - y) * scale}; }
};

// Gives nothing if the page could not be fitted. The rectangle is left, top, right, bottom; the
// scale comes from its width alone and serves both axes, so the page must be A4 and shown
// unrotated.
std::optional<Page> a4_page(Client& client) {
  const Json rect = fit_one_page(client);
  if (!rect.is_array()) return std::nullopt;
  return Page{rect[0], rect[1], (rect[2].get<float>() - rect[0].get<float>()) / kA4Width};
}

// The first of the widgets with that label and a place, from the top,
// once the frame shows one (about 10 s at most).
Json topmost(Client& client, const std::string& label) {
  // Stays null until a widget fits, which ends the loop; callers must test for null after the last
  // attempt.
  Json best;
  for (int attempt = 0; attempt < 100 && best.is_null(); ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const Json found = client.call("ui.inspect", {{"query", label}});
    for (const Json& widget : found["result"]["widgets"]) {
      // The label must match exactly, whatever else the query brought in, and a widget without a
      // rectangle cannot be placed.
      if (widget.value("label", "") != label || !widget.contains("rect")) continue;
      // Element 1 is the top edge, so the smallest value is the highest on the screen. Among
      // equals the first one listed stays.
      if (best.is_null() || widget["rect"][1].get<float>() < best["rect"][1].get<float>()) best = widget;
    }
  }
  return best;
}

// Draws a comment with the tool's command from one page point to another.
void draw(Client& client, const Page& page, const std::string& command, std::array<double, 4> from_to) {
  // `from_to` holds x and y of the start, then of the end, in page points. A failed ASSERT leaves
  // this helper only; the calling test goes on.
  ASSERT_TRUE(client.call("ui.command", {{"id", command}})["result"].is_object());
  ASSERT_TRUE(client
                  .call("ui.drag",
                        {{"from", page.at(from_to[0], from_to[1])}, {"to", page.at(from_to[2], from_to[3])}})["result"]
                  .is_object());
  // Once the tool is back at Select, the next click acts on the comment instead of drawing
  // another.
  wait_for_state(client, [](const Json& s) { return s["quick_tool"] == "select"; });
}

// `at` is a screen position and must lie on the comment, since the secondary click opens the menu
// for what is under it.
void open_properties(Client& client, const Json& at) {
  ASSERT_TRUE(client.call("ui.click", {{"x", at[0]}, {"y", at[1]}, {"button", "secondary"}})["result"].is_object());
  const Json menu = client.call("ui.click", {{"label", "Properties"}});
  ASSERT_TRUE(menu["result"].is_object()) << menu.dump();
  const Json state = wait_for_state(client, [](const Json& s) { return s["dialog"] == "CommentProps"; });
  ASSERT_EQ(state["dialog"], "CommentProps");
}

TEST(CommentPropsWindow, PropertiesChangeOnlyTheRectanglesColourAndWidthAndOneUndoTakesThemBack) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path source = corpus_file("pdfjs__annotation-caret-ink.pdf");
  if (!fs::exists(source)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  testkit::ScratchDir folder;
  const fs::path document = folder / "marked.pdf";
  // Saving overwrites the opened file, so the window gets a copy and the corpus file stays as the
  // reference for `expect_checks`.
  fs::copy_file(source, document);

  Window window({document.string()});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  const std::optional<Page> page = a4_page(client);
  ASSERT_TRUE(page);
  draw(client, *page, "comment.square", {200, 500, 400, 400});
  save(client);
  const std::map<std::string, Json> before = objects(document);
  const std::map<std::string, Json> squares = annotations(before, "/Square");
  // Exactly one square shows that the sample brings none of its own, so the first entry is the one
  // just drawn.
  ASSERT_EQ(squares.size(), 1u);
  const std::string square = squares.begin()->first;
  // If the new rectangle were blue already, choosing Blue would prove nothing.
  ASSERT_FALSE(is_blue(squares.begin()->second["/C"]));

  // (300, 450) is the centre of the rectangle drawn from (200, 500) to (400, 400).
  open_properties(client, page->at(300, 450));
  const Json blue = topmost(client, "Blue");
  ASSERT_FALSE(blue.is_null());
  // Clicked by id, since other widgets may carry the same label and `topmost` has already chosen
  // among them.
  ASSERT_TRUE(client.call("ui.click", {{"id", blue["id"]}})["result"].is_object());
  // A click in the thickness field takes its whole text, which the typing
  // replaces.
  const Json thickness = topmost(client, "pt");
  ASSERT_TRUE(thickness.contains("rect"));
  const Json& field = thickness["rect"];
  ASSERT_TRUE(client
                  .call("ui.click", {{"x", (field[0].get<float>() + field[2].get<float>()) / 2},
                                     {"y", (field[1].get<float>() + field[3].get<float>()) / 2}})["result"]
                  .is_object());
  ASSERT_TRUE(client.call("ui.type", {{"text", "4"}}).contains("result"));
  ASSERT_TRUE(client.call("ui.click", {{"label", "OK"}})["result"].is_object());
  // The changes are saved only after the dialog has closed.
  ASSERT_TRUE(wait_for_state(client, [](const Json& s) { return s["dialog"].is_null(); })["dialog"].is_null());
  save(client);

  std::map<std::string, Json> after = objects(document);
  expect_checks(document, source);
  const std::map<std::string, Json> changed_squares = annotations(after, "/Square");
  // Looked up by the earlier key: the edit must change the same object, not replace it by a new
  // one.
  ASSERT_TRUE(changed_squares.count(square));
  const Json& changed = changed_squares.at(square);
  EXPECT_TRUE(is_blue(changed["/C"])) << changed.dump();
  EXPECT_EQ(changed["/BS"]["/W"], 4) << changed.dump();
  // The caret and the drawing are as they were.
  for (const char* other : {"/Caret", "/Ink"}) {
    // Keys and whole dictionaries are compared, so an added, removed or altered entry in either
    // kind fails.
    EXPECT_EQ(annotations(after, other), annotations(before, other)) << other;
  }

  ASSERT_TRUE(client.call("ui.command", {{"id", "edit.undo"}})["result"].is_object());
  // The document was clean after the last save, so turning dirty shows that the undo has taken
  // effect. Without this wait, `save` could see the old clean state and return too early.
  wait_for_state(client, [](const Json& s) { return s["documents"][0]["dirty"] == true; });
  save(client);
  after = objects(document);
  expect_checks(document, source);
  // Compared with the first save, the state before the dialog was opened; a single undo must bring
  // back both colour and border.
  EXPECT_EQ(annotations(after, "/Square").begin()->second["/C"], squares.begin()->second["/C"]);
  EXPECT_EQ(annotations(after, "/Square").begin()->second["/BS"], squares.begin()->second["/BS"]);
  // With everything saved, quitting has no unsaved change to ask about and the program can end
  // with status 0.
  client.call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
}

TEST(CommentPropsWindow, TheDialogOfALine) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path source = corpus_file("pdfjs__annotation-caret-ink.pdf");
  if (!fs::exists(source)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  // The corpus file is opened directly, as this test never saves.
  Window window({source.string()});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  const std::optional<Page> page = a4_page(client);
  ASSERT_TRUE(page);
  draw(client, *page, "comment.line", {200, 500, 400, 400});
  // The midpoint of the line from (200, 500) to (400, 400), so the click lands on the stroke.
  open_properties(client, page->at(300, 450));
  // The dialog from its title to its buttons; the pages and panels around
  // it show the new comment's date.
  const Json tab = topmost(client, "Appearance"), ok = topmost(client, "OK");
  ASSERT_TRUE(tab.contains("rect") && ok.contains("rect"));
  // The title stands above the tab row; the window's border is left out.
  const std::optional<Picture> shot =
      screenshot(client, Json::array({tab["rect"][0].get<float>() - 8, tab["rect"][1].get<float>() - 44,
                                      ok["rect"][2].get<float>() + 6, ok["rect"][3].get<float>() + 6}));
  ASSERT_TRUE(shot);
  EXPECT_EQ(golden_mismatch(*shot, "comment_props_line"), "");
  ASSERT_TRUE(client.call("ui.click", {{"label", "Cancel"}})["result"].is_object());
  EXPECT_TRUE(wait_for_state(client, [](const Json& s) { return s["dialog"].is_null(); })["dialog"].is_null());
}

TEST(CommentPropsWindow, TheAttachToolEmbedsTheFileUnderItsNameAlone) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path source = corpus_file("pdfjs__annotation-caret-ink.pdf");
  if (!fs::exists(source)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  testkit::ScratchDir folder;
  const fs::path document = folder / "attached.pdf";
  fs::copy_file(source, document);
  // The folder names exist to be absent from the result: a stored path would show them in the file
  // specification.
  fs::create_directories(folder / "private folder" / "clients");
  const fs::path file = folder / "private folder" / "clients" / "figures.bin";
  std::string payload;
  // 7919 is odd, so any 256 consecutive bytes hold every value once, zero and line breaks
  // included; the sequence starts 0, 239. Text conversion or a cut at a zero byte would therefore
  // show.
  for (int i = 0; i < 5000; ++i) payload += static_cast<char>((i * 7919) % 256);
  { std::ofstream(file, std::ios::binary) << payload; }
  fs::create_directory(folder / "programs");
  // The file chooser is answered by this script, which prints the path of the file to attach. The
  // quotes keep the space in the folder's name intact.
  write_recording_program(folder / "programs" / "zenity", folder / "argv", "echo '" + file.string() + "'\n");

  Window window({document.string()}, WindowStart{.programs = folder / "programs"});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  const std::optional<Page> page = a4_page(client);
  ASSERT_TRUE(page);
  ASSERT_TRUE(client.call("ui.command", {{"id", "comment.attach"}})["result"].is_object());
  const Json at = page->at(300, 300);
  // The command only picks the tool; this click on the page places the attachment.
  ASSERT_TRUE(client.call("ui.click", {{"x", at[0]}, {"y", at[1]}})["result"].is_object());
  wait_for_state(client, [](const Json& s) { return s["documents"][0]["dirty"] == true; });
  save(client);
  client.call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);

  expect_checks(document, source);
  const std::map<std::string, Json> all = objects(document);
  const std::map<std::string, Json> attached = annotations(all, "/FileAttachment");
  ASSERT_EQ(attached.size(), 1u);
  const Json& spec = all.at(key_of(attached.begin()->second["/FS"]))["value"];
  // qpdf writes text strings in JSON with the prefix "u:". Equality with the bare name rules out
  // any folder in front of it.
  EXPECT_EQ(spec["/UF"], "u:figures.bin");
  EXPECT_EQ(spec["/F"], "u:figures.bin");
  const std::string stream = spec["/EF"]["/F"].get<std::string>();
  const testkit::ProcessResult data = testkit::run_tool(
      {"qpdf", "--show-object=" + stream.substr(0, stream.find(' ')), "--filtered-stream-data", document.string()},
      {.seconds = 60});
  ASSERT_TRUE(data.ok()) << data.describe();
  const fs::path copy = folder / "embedded.bin";
  { std::ofstream(copy, std::ios::binary) << data.out; }
  const testkit::ProcessResult expected = testkit::run_tool({"sha256sum", file.string()});
  const testkit::ProcessResult embedded = testkit::run_tool({"sha256sum", copy.string()});
  ASSERT_TRUE(expected.ok() && embedded.ok());
  // sha256sum prints 64 hexadecimal digits and then the file's name, which differs between the
  // two.
  EXPECT_EQ(embedded.out.substr(0, 64), expected.out.substr(0, 64));
  EXPECT_EQ(data.out, payload);
}

TEST(CommentPropsWindow, LinksAreMadeOverTheWebAddressesInTheText) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  testkit::ScratchDir folder;
  const fs::path document = folder / "addresses.pdf";
  {
    const base::ByteVec bytes =
        testkit::text_pdf({"see https://example.org/a.", "or http://example.com/b/c, and example"});
    std::ofstream(document, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  const fs::path source = folder / "original.pdf";
  // Copied before the window starts, since the save changes `document` and `expect_checks` needs
  // the file as it was.
  fs::copy_file(document, source);
  Window window({document.string()});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  ASSERT_TRUE(client.call("ui.command", {{"id", "edit.links_from_urls"}})["result"].is_object());
  EXPECT_EQ(wait_for_notice(client, "Created"), "Created 2 links");
  save(client);
  // Nothing more is found once they are linked.
  ASSERT_TRUE(client.call("ui.command", {{"id", "edit.links_from_urls"}})["result"].is_object());
  EXPECT_EQ(wait_for_notice(client, "No unlinked"), "No unlinked web addresses were found in the text");
  client.call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);

  expect_checks(document, source);
  // A multiset, so an address linked twice would fail while the order of the annotations does not
  // matter.
  std::multiset<std::string> addresses;
  // The returned map holds copies, so it stays valid although the object map it was built from is
  // gone once the loop starts.
  for (const auto& [key, link] : annotations(objects(document), "/Link")) {
    addresses.insert(link["/A"]["/URI"].get<std::string>());
  }
  EXPECT_EQ(addresses, (std::multiset<std::string>{"u:http://example.com/b/c", "u:https://example.org/a"}));
}

TEST(CommentPropsWindow, TextWithoutWebAddressesGetsNoLinks) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path source = corpus_file("safedocs__list-of-uri-actions.pdf");
  if (!fs::exists(source)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  Window window({source.string()});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  ASSERT_TRUE(client.call("ui.command", {{"id", "edit.links_from_urls"}})["result"].is_object());
  EXPECT_EQ(wait_for_notice(client, "No unlinked"), "No unlinked web addresses were found in the text");
  // A search that finds nothing must not count as an edit.
  EXPECT_EQ(client.call("ui.state")["result"]["documents"][0]["dirty"], false);
}

}  // namespace
}  // namespace vl::gui_test

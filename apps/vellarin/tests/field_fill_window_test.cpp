// Filling forms on the page in the real window: on corpus forms texts
// typed in (Tab going on to the next field) and a check box ticked save to
// the field values vellarin-cli's form_fill gives (qpdf reads both,
// pdftotext finds the text drawn); a date field's calendar, opened on the
// field's month, fills in the day picked in the field's pattern; a signed
// file filled and saved keeps its signed bytes and pdfsig's verdict; a
// push button's script changes the form as vellarin-cli's js_run of it
// does and one undo takes all of it back, and a corpus button's failing script is the notice with its name.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

#include "golden.hpp"
#include "gui_support.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

// Every field's value as qpdf reads the file, by full name (the last of
// the widgets of a name).
std::map<std::string, std::string> field_values(const fs::path& file) {
  const testkit::ProcessResult json =
      testkit::run_tool({"qpdf", "--json", "--json-key=acroform", file.string()}, {.seconds = 60});
  std::map<std::string, std::string> values;
  if (!json.ok()) {
    ADD_FAILURE() << "qpdf --json: " << json.describe() << " " << json.err;
    return values;
  }
  const Json read = Json::parse(json.out);
  for (const Json& field : read["acroform"]["fields"]) {
    values[field["fullname"].get<std::string>()] = field["value"].dump();
  }
  return values;
}

// Runs the tools one after the other in one vellarin-cli process; whether
// each answered without an error.
bool run_cli(const fs::path& scratch, const Json& steps) {
  const fs::path script = scratch / "steps.json";
  std::ofstream(script) << steps.dump();
  const testkit::ProcessResult run = testkit::run_tool({VL_VELLARIN_CLI, "run", "--script", script.string()});
  EXPECT_TRUE(run.ok()) << run.describe() << run.err;
  // A failed step ends the run; a script that threw is a js_run whose
  // "error" is not null.
  constexpr std::string_view kError = "\"error\": ";
  for (std::size_t at = run.out.find(kError); at != std::string::npos; at = run.out.find(kError, at + 1)) {
    if (run.out.compare(at + kError.size(), 4, "null") != 0) {
      ADD_FAILURE() << run.out;
      return false;
    }
  }
  return run.ok();
}

// The page on screen, whole, and where a point of it (PDF user space of a
// page of that size) shows.
struct Page {
  float left = 0, top = 0, scale = 1, height = 792;
  Json at(double x, double y) const {
    return {{"x", left + static_cast<float>(x) * scale}, {"y", top + (height - static_cast<float>(y)) * scale}};
  }
};
std::optional<Page> shown_page(Client& client, float width = 612, float height = 792) {
  const Json page = fit_one_page(client);
  if (!page.is_array()) return std::nullopt;
  return Page{page[0], page[1], (page[2].get<float>() - page[0].get<float>()) / width, height};
}

// The first widget of the role whose label is that text, once drawn.
Json widget(Client& client, const std::string& role, const std::string& label) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const Json found = client.call("ui.inspect", {{"role", role}, {"limit", 5000}});
    for (const Json& w : found["result"]["widgets"]) {
      if (w["label"] == label) return w;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return nullptr;
}

// Once the document has changed, saved over its file.
void save(Client& client) {
  ASSERT_TRUE(wait_for_state(
      client, [](const Json& s) { return s["documents"][0]["dirty"] == true; })["documents"][0]["dirty"]);
  ASSERT_TRUE(client.call("ui.command", {{"id", "file.save"}})["result"].is_object());
  wait_for_state(client, [](const Json& s) { return s["documents"][0]["dirty"] == false; });
}

void quit(Window& window) {
  window.client->call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
}

void save_and_quit(Window& window) {
  save(*window.client);
  quit(window);
}

TEST(FieldFillWindow, TypedAndTickedValuesSaveAsTheCommandLineFillsThem) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path source = corpus_file("qpdf__field-types.pdf");
  if (!fs::exists(source)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  testkit::ScratchDir folder;
  const fs::path filled = folder / "window.pdf", by_cli = folder / "cli.pdf";
  fs::copy_file(source, filled);
  fs::copy_file(source, by_cli);

  Window window({filled.string()});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  const std::optional<Page> page = shown_page(client);
  ASSERT_TRUE(page);
  // "text" at [123.5 689.9 260.8 704.7]: the editor opens over it.
  ASSERT_TRUE(client.call("ui.click", page->at(192, 697))["result"].is_object());
  ASSERT_TRUE(widget(client, "TextInput", "text").is_object());
  ASSERT_TRUE(client.call("ui.type", {{"text", "Hello"}}).contains("result"));
  ASSERT_TRUE(client.call("ui.key", {{"key", "Tab"}}).contains("result"));
  // Tab went on to the next field typed into.
  ASSERT_TRUE(widget(client, "TextInput", "text2").is_object());
  // "checkbox1" at [118.6 554.3 130.7 566.3].
  ASSERT_TRUE(client.call("ui.click", page->at(124.7, 560.3))["result"].is_object());
  save_and_quit(window);

  ASSERT_TRUE(run_cli(folder.path(), Json::array({
                                         {{"tool", "doc_open"}, {"args", {{"path", by_cli.string()}}}},
                                         {{"tool", "form_fill"},
                                          {"args", {{"doc", 1}, {"values", {{"text", "Hello"}, {"checkbox1", true}}}}}},
                                         {{"tool", "doc_save"}, {"args", {{"doc", 1}}}},
                                     })));
  const std::map<std::string, std::string> window_values = field_values(filled);
  EXPECT_EQ(window_values, field_values(by_cli));
  EXPECT_EQ(window_values.at("text"), "\"u:Hello\"");
  EXPECT_EQ(window_values.at("checkbox1"), "\"/Yes\"");
  for (const fs::path& file : {filled, by_cli}) {
    const testkit::ProcessResult check = testkit::run_tool({"qpdf", "--check", file.string()}, {.seconds = 60});
    EXPECT_TRUE(check.ok()) << file << ": " << check.describe();
  }
  expect_same_render(filled, by_cli, folder.path());
  // The value's appearance was drawn anew.
  const testkit::ProcessResult text =
      testkit::run_tool({"pdftotext", "-layout", filled.string(), "-"}, {.seconds = 60});
  ASSERT_TRUE(text.ok()) << text.describe();
  EXPECT_NE(text.out.find("Hello"), std::string::npos) << text.out;
}

// At any zoom, the field Tab goes to is scrolled into sight before it
// takes the keys, and what is typed lands in it.
TEST(FieldFillWindow, TabScrollsTheNextFieldIntoSightAtAnyZoom) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path source = corpus_file("qpdf__field-types.pdf");
  if (!fs::exists(source)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  for (const char* zoom : {"100", "400", "1600"}) {
    SCOPED_TRACE(std::string("zoom ") + zoom);
    testkit::ScratchDir folder;
    const fs::path filled = folder / "window.pdf";
    fs::copy_file(source, filled);
    Window window({filled.string()});
    ASSERT_TRUE(window.client);
    Client& client = *window.client;
    const std::optional<Page> page = shown_page(client);
    ASSERT_TRUE(page);
    ASSERT_TRUE(client.call("ui.click", page->at(192, 697))["result"].is_object());
    ASSERT_TRUE(widget(client, "TextInput", "text").is_object());
    ASSERT_TRUE(client.call("ui.set", {{"key", "zoom"}, {"value", zoom}}).contains("result"));
    ASSERT_TRUE(client.call("ui.key", {{"key", "Tab"}}).contains("result"));
    const Json field = widget(client, "TextInput", "text2");
    ASSERT_TRUE(field.is_object());
    const Json viewport = client.call("ui.state")["result"]["active"]["viewport"];
    const Json& r = field["rect"];
    EXPECT_TRUE(r[0] >= viewport[0] && r[1] >= viewport[1] && r[3] <= viewport[3] &&
                r[0].get<float>() < viewport[2].get<float>())
        << r.dump() << " outside the canvas " << viewport.dump();
    ASSERT_TRUE(client.call("ui.type", {{"text", "Seen"}}).contains("result"));
    ASSERT_TRUE(client.call("ui.key", {{"key", "Enter"}}).contains("result"));
    save_and_quit(window);
    EXPECT_EQ(field_values(filled).at("text2"), "\"u:Seen\"");
  }
}

TEST(FieldFillWindow, TheLibreOfficeFormFillsAsTheCommandLineFillsIt) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path source = corpus_file("pypdf__libreoffice-form.pdf");
  if (!fs::exists(source)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  testkit::ScratchDir folder;
  const fs::path filled = folder / "window.pdf", by_cli = folder / "cli.pdf";
  fs::copy_file(source, filled);
  fs::copy_file(source, by_cli);

  Window window({filled.string()});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  const std::optional<Page> page = shown_page(client, 595.3f, 841.9f);  // A4
  ASSERT_TRUE(page);
  // "Last Name" at [273.4 125.7 357 129.6] from the page's top-left, then
  // Tab past the radio button to "Birthday".
  ASSERT_TRUE(client.call("ui.click", page->at(315, 841.9 - 127.6))["result"].is_object());
  ASSERT_TRUE(widget(client, "TextInput", "Last Name").is_object());
  ASSERT_TRUE(client.call("ui.type", {{"text", "Smith"}}).contains("result"));
  ASSERT_TRUE(client.call("ui.key", {{"key", "Tab"}}).contains("result"));
  ASSERT_TRUE(widget(client, "TextInput", "Birthday").is_object());
  // "gdpr" at [57.8 275.3 68.9 286.3].
  ASSERT_TRUE(client.call("ui.click", page->at(63.3, 841.9 - 280.8))["result"].is_object());
  save_and_quit(window);

  ASSERT_TRUE(run_cli(folder.path(), Json::array({
                                         {{"tool", "doc_open"}, {"args", {{"path", by_cli.string()}}}},
                                         {{"tool", "form_fill"},
                                          {"args", {{"doc", 1}, {"values", {{"Last Name", "Smith"}, {"gdpr", true}}}}}},
                                         {{"tool", "doc_save"}, {"args", {{"doc", 1}}}},
                                     })));
  const std::map<std::string, std::string> window_values = field_values(filled);
  EXPECT_EQ(window_values, field_values(by_cli));
  EXPECT_EQ(window_values.at("Last Name"), "\"u:Smith\"");
  const testkit::ProcessResult check = testkit::run_tool({"qpdf", "--check", filled.string()}, {.seconds = 60});
  EXPECT_TRUE(check.ok()) << check.describe();
  expect_same_render(filled, by_cli, folder.path());
}

TEST(FieldFillWindow, TheCalendarFillsInThePickedDay) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path source = corpus_file("qpdf__field-types.pdf");
  if (!fs::exists(source)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  testkit::ScratchDir folder;
  const fs::path form = folder / "dated.pdf";
  // A date field ("mm/dd/yyyy") in the page's empty upper right, holding a
  // day of February 2024. rect: points from the page's top-left.
  ASSERT_TRUE(run_cli(
      folder.path(),
      Json::array({
          {{"tool", "doc_open"}, {"args", {{"path", source.string()}}}},
          {{"tool", "form_add_field"},
           {"args", {{"doc", 1}, {"page", 1}, {"type", "date"}, {"rect", {380, 60, 500, 80}}, {"name", "when"}}}},
          {{"tool", "form_fill"}, {"args", {{"doc", 1}, {"values", {{"when", "02/01/2024"}}}}}},
          {{"tool", "doc_save"}, {"args", {{"doc", 1}, {"path", form.string()}}}},
      })));

  Window window({form.string()});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  const std::optional<Page> page = shown_page(client);
  ASSERT_TRUE(page);
  ASSERT_TRUE(client.call("ui.click", page->at(440, 792 - 70))["result"].is_object());
  // The calendar shows the field's month, 1 February 2024 ticked.
  const Json next = widget(client, "Button", "Next month");
  ASSERT_TRUE(next.is_object());
  const Json picked = widget(client, "ListItem", "1");
  ASSERT_TRUE(picked.is_object());
  EXPECT_TRUE(picked.value("selected", false)) << picked.dump();
  EXPECT_EQ(picked.value("description", ""), "February 1, 2024");
  ASSERT_TRUE(widget(client, "Label", "February 2024").is_object());
  // The field's text box and the calendar under it.
  const Json box = widget(client, "TextInput", "when");
  ASSERT_TRUE(box.is_object());
  const Json region = {std::lround(box["rect"][0].get<float>() - 8), std::lround(box["rect"][1].get<float>() - 8),
                       std::lround(next["rect"][2].get<float>() + 12), std::lround(box["rect"][3].get<float>() + 260)};
  const std::optional<Picture> picture = screenshot(client, region);
  ASSERT_TRUE(picture);
  EXPECT_EQ(golden_mismatch(*picture, "date_picker_february_2024"), "");

  const Json day = widget(client, "ListItem", "29");
  ASSERT_TRUE(day.is_object());
  ASSERT_TRUE(client.call("ui.click", {{"id", day["id"]}})["result"].is_object());
  save_and_quit(window);
  EXPECT_EQ(field_values(form).at("when"), "\"u:02/29/2024\"");
}

// What pdfsig says of each signature's validity, in order.
std::vector<std::string> signature_verdicts(const fs::path& file) {
  const testkit::ProcessResult run = testkit::run_tool({"pdfsig", file.string()}, {.seconds = 60});
  std::vector<std::string> verdicts;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("Signature Validation:") != std::string::npos) verdicts.push_back(line);
  }
  return verdicts;
}

std::string file_text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FieldFillWindow, ASignedFileFilledAndSavedKeepsItsSignedBytes) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path source = corpus_file("pdfjs__signed_verified.pdf");
  if (!fs::exists(source)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  if (!testkit::run_tool({"pdfsig", "-v"}, {.seconds = 20}).ok()) GTEST_SKIP() << "no pdfsig";
  testkit::ScratchDir folder;
  const fs::path signed_form = folder / "signed.pdf";
  fs::copy_file(source, signed_form);
  const std::vector<std::string> verdicts = signature_verdicts(signed_form);
  ASSERT_FALSE(verdicts.empty());
  // The signed file has only its signature field: a text field is added
  // after the signature, saved as an update of its own.
  ASSERT_TRUE(run_cli(
      folder.path(),
      Json::array({
          {{"tool", "doc_open"}, {"args", {{"path", signed_form.string()}}}},
          {{"tool", "form_add_field"},
           {"args", {{"doc", 1}, {"page", 1}, {"type", "text"}, {"rect", {72, 72, 272, 92}}, {"name", "note"}}}},
          {{"tool", "doc_save"}, {"args", {{"doc", 1}}}},
      })));
  const std::string prepared = file_text(signed_form);

  Window window({signed_form.string()});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  const std::optional<Page> page = shown_page(client, 595, 842);  // A4
  ASSERT_TRUE(page);
  // "note" at [72 72 272 92] from the page's top-left.
  ASSERT_TRUE(client.call("ui.click", page->at(172, 842 - 82))["result"].is_object());
  ASSERT_TRUE(widget(client, "TextInput", "note").is_object());
  ASSERT_TRUE(client.call("ui.type", {{"text", "Filled in"}}).contains("result"));
  ASSERT_TRUE(client.call("ui.key", {{"key", "Enter"}}).contains("result"));
  save_and_quit(window);

  // An update appended: the signed bytes and the field's update are kept as they were.
  const std::string saved = file_text(signed_form);
  const std::string original = file_text(source);
  ASSERT_GT(saved.size(), prepared.size());
  EXPECT_EQ(saved.compare(0, original.size(), original), 0);
  EXPECT_EQ(saved.compare(0, prepared.size(), prepared), 0);
  EXPECT_EQ(field_values(signed_form).at("note"), "\"u:Filled in\"");
  EXPECT_EQ(signature_verdicts(signed_form), verdicts);
  const testkit::ProcessResult check = testkit::run_tool({"qpdf", "--check", signed_form.string()}, {.seconds = 60});
  EXPECT_TRUE(check.ok()) << check.describe();
}

TEST(FieldFillWindow, TheTaxFormFillsAsTheCommandLineFillsIt) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path source = corpus_file("pdfjs__prefilled_f1040.pdf");
  if (!fs::exists(source)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  testkit::ScratchDir folder;
  const fs::path filled = folder / "window.pdf", by_cli = folder / "cli.pdf";
  fs::copy_file(source, filled);
  fs::copy_file(source, by_cli);
  const std::string first = "topmostSubform[0].Page1[0].p1-t1[0]", second = "topmostSubform[0].Page1[0].p1-t2[0]";

  Window window({filled.string()});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  const std::optional<Page> page = shown_page(client);
  ASSERT_TRUE(page);
  // The first field, at [290.5 60 338.4 72] from the page's top-left.
  ASSERT_TRUE(client.call("ui.click", page->at(314, 792 - 66))["result"].is_object());
  ASSERT_TRUE(widget(client, "TextInput", first).is_object());
  ASSERT_TRUE(client.call("ui.type", {{"text", "Ada"}}).contains("result"));
  ASSERT_TRUE(client.call("ui.key", {{"key", "Tab"}}).contains("result"));
  // The next field in the form's order, filled in by the next Tab.
  ASSERT_TRUE(widget(client, "TextInput", second).is_object());
  ASSERT_TRUE(client.call("ui.type", {{"text", "L"}}).contains("result"));
  ASSERT_TRUE(client.call("ui.key", {{"key", "Tab"}}).contains("result"));
  ASSERT_TRUE(widget(client, "TextInput", "topmostSubform[0].Page1[0].p1-t3[0]").is_object());
  save_and_quit(window);

  ASSERT_TRUE(run_cli(folder.path(),
                      Json::array({
                          {{"tool", "doc_open"}, {"args", {{"path", by_cli.string()}}}},
                          {{"tool", "form_fill"}, {"args", {{"doc", 1}, {"values", {{first, "Ada"}, {second, "L"}}}}}},
                          {{"tool", "doc_save"}, {"args", {{"doc", 1}}}},
                      })));
  const std::map<std::string, std::string> window_values = field_values(filled);
  EXPECT_EQ(window_values, field_values(by_cli));
  EXPECT_EQ(window_values.at(first), "\"u:Ada\"");
  EXPECT_EQ(window_values.at(second), "\"u:L\"");
  expect_same_render(filled, by_cli, folder.path());
  const testkit::ProcessResult check = testkit::run_tool({"qpdf", "--check", filled.string()}, {.seconds = 60});
  EXPECT_TRUE(check.ok()) << check.describe();
}

TEST(FieldFillWindow, APushButtonsScriptSavesAsTheCommandLineRunsIt) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path source = corpus_file("qpdf__field-types.pdf");
  if (!fs::exists(source)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  testkit::ScratchDir folder;
  const fs::path clicked = folder / "window.pdf", by_cli = folder / "cli.pdf";
  const std::string script =
      "this.getField('text').value = 'Stamped by ' + event.target.name; "
      "this.getField('checkbox1').checkThisBox(0, true)";
  // A button in the page's empty upper right (rect: points from the page's
  // top-left) whose click runs the script.
  ASSERT_TRUE(run_cli(
      folder.path(),
      Json::array({
          {{"tool", "doc_open"}, {"args", {{"path", source.string()}}}},
          {{"tool", "form_add_field"},
           {"args",
            {{"doc", 1},
             {"page", 1},
             {"type", "button"},
             {"rect", {380, 100, 500, 120}},
             {"name", "stamp"},
             {"caption", "Stamp"}}}},
          {{"tool", "form_set_actions"},
           {"args",
            {{"doc", 1}, {"field", "stamp"}, {"actions", {{{"trigger", "mouse_up"}, {"javascript", script}}}}}}},
          {{"tool", "doc_save"}, {"args", {{"doc", 1}, {"path", clicked.string()}}}},
      })));
  fs::copy_file(clicked, by_cli);
  const std::map<std::string, std::string> unclicked = field_values(clicked);

  Window window({clicked.string()});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  const std::optional<Page> page = shown_page(client);
  ASSERT_TRUE(page);
  ASSERT_TRUE(client.call("ui.click", page->at(440, 792 - 110))["result"].is_object());
  save(client);

  ASSERT_TRUE(
      run_cli(folder.path(), Json::array({
                                 {{"tool", "doc_open"}, {"args", {{"path", by_cli.string()}}}},
                                 {{"tool", "js_run"}, {"args", {{"doc", 1}, {"script", script}, {"field", "stamp"}}}},
                                 {{"tool", "doc_save"}, {"args", {{"doc", 1}}}},
                             })));
  const std::map<std::string, std::string> window_values = field_values(clicked);
  EXPECT_EQ(window_values, field_values(by_cli));
  EXPECT_EQ(window_values.at("text"), "\"u:Stamped by stamp\"");
  EXPECT_EQ(window_values.at("checkbox1"), "\"/Yes\"");
  for (const fs::path& file : {clicked, by_cli}) {
    const testkit::ProcessResult check = testkit::run_tool({"qpdf", "--check", file.string()}, {.seconds = 60});
    EXPECT_TRUE(check.ok()) << file << ": " << check.describe();
  }
  expect_same_render(clicked, by_cli, folder.path());
  const testkit::ProcessResult text =
      testkit::run_tool({"pdftotext", "-layout", clicked.string(), "-"}, {.seconds = 60});
  ASSERT_TRUE(text.ok()) << text.describe();
  EXPECT_NE(text.out.find("Stamped by stamp"), std::string::npos) << text.out;

  // One undo takes back all the script changed.
  ASSERT_TRUE(client.call("ui.command", {{"id", "edit.undo"}})["result"].is_object());
  save(client);
  EXPECT_EQ(field_values(clicked), unclicked);
  quit(window);
}

TEST(FieldFillWindow, ACorpusButtonsFailingScriptIsTheNoticeWithItsName) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const fs::path source = corpus_file("pdfjs__js-authors.pdf");
  if (!fs::exists(source)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  testkit::ScratchDir folder;
  const fs::path copy = folder / "authors.pdf";
  fs::copy_file(source, copy);
  Window window({copy.string()});
  ASSERT_TRUE(window.client);
  Client& client = *window.client;
  const std::optional<Page> page = shown_page(client);
  ASSERT_TRUE(page);
  // "Button1" at [455.4 719.7 527.4 739.7]: its script reads the
  // document's authors, which the script host does not offer.
  ASSERT_TRUE(client.call("ui.click", page->at(491, 729.7))["result"].is_object());
  const std::string notice = wait_for_notice(client, "Button1: ");
  EXPECT_TRUE(notice.starts_with("Button1: ") && notice.size() > 9) << notice;
  EXPECT_EQ(client.call("ui.state")["result"]["documents"][0]["dirty"], false);
  client.call("ui.quit", Json::object());
  EXPECT_EQ(window.app->wait_exit(std::chrono::seconds(30)), 0);
}

}  // namespace
}  // namespace vl::gui_test

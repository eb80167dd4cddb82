// Page marks in the real window: a watermark typed into the dialog for the
// odd pages of a range, a page-number footer typed and then updated with
// "Insert Page Number", and a background from a picture file chosen
// with "Browse…". Each is saved, read by pdftotext and drawn by mutool
// exactly as vellarin-cli's doc_watermark, doc_header_footer and
// doc_background make them; each comes off again with its remove command,
// which gives back the original page, and qpdf checks every saved file.
// The dialog's preview draws the page with the mark on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <fstream>
#include <string>
#include <thread>

#include "golden.hpp"
#include "gui_support.hpp"
#include "testkit/peer_tool.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

// Pages may differ from the command line's in this many pixels at 72 dpi:
// anti-aliasing, not a mark misplaced.
constexpr std::uint64_t kRenderSlack = 612u * 792 / 500;

// The widget of that role and label drawn last (the dialog is drawn after
// the panels behind it).
Json last_widget(Client& client, const std::string& role, const std::string& label) {
  Json found;
  for (int attempt = 0; attempt < 50 && !found.is_object(); ++attempt) {
    const Json widgets = client.call("ui.inspect", {{"role", role}, {"query", label}})["result"]["widgets"];
    for (const Json& w : widgets) {
      if (w.value("label", "") == label) found = w;
    }
    if (!found.is_object()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return found;
}

// Focuses the widget, empties it and types the text.
void type_into(Client& client, const Json& widget, const std::string& text, bool enter) {
  ASSERT_TRUE(widget.is_object());
  ASSERT_TRUE(client.call("ui.focus", {{"id", widget["id"]}}).contains("result"));
  client.call("ui.key", {{"key", "A"}, {"modifiers", {"ctrl"}}});
  client.call("ui.key", {{"key", "Backspace"}});
  ASSERT_TRUE(client.call("ui.type", {{"text", text}}).contains("result"));
  if (enter) {
    ASSERT_TRUE(client.call("ui.key", {{"key", "Enter"}}).contains("result"));
  }
}

void click(Client& client, const std::string& role, const std::string& label) {
  ASSERT_TRUE(client.call("ui.click", {{"label", label}, {"role", role}}).contains("result")) << label;
}

void open_dialog(Client& client, const std::string& command, const std::string& dialog) {
  ASSERT_TRUE(client.call("ui.command", {{"id", command}})["result"].is_object()) << command;
  ASSERT_EQ(wait_for_state(client, [&dialog](const Json& s) { return s["dialog"] == dialog; })["dialog"], dialog);
}

// The dialog's text boxes of that width in points, top to
// bottom and left to right: the six header and footer boxes (left, centre,
// right header, then footer) are 220 wide, the watermark text 320.
std::vector<Json> text_boxes(Client& client, float width) {
  std::vector<Json> boxes;
  // The dialog is reported open a frame before its widgets are listed.
  for (int attempt = 0; attempt < 50 && boxes.empty(); ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Held here: a range over a part of the temporary answer would outlive it.
    const Json answer = client.call("ui.inspect", {{"role", "TextInput"}});
    for (const Json& w : answer["result"]["widgets"]) {
      if (!w.contains("rect")) continue;
      if (std::abs(w["rect"][2].get<float>() - w["rect"][0].get<float>() - width) < 2) boxes.push_back(w);
    }
  }
  std::ranges::sort(boxes, {}, [](const Json& w) {
    return std::pair{std::lround(w["rect"][1].get<float>()), w["rect"][0].get<float>()};
  });
  return boxes;
}

// The preview's record once it shows the page drawn with the current
// settings (its value "page"); an empty value when it never does.
Json drawn_preview(Client& client) {
  Json found;
  for (int attempt = 0; attempt < 300; ++attempt) {
    found = last_widget(client, "Image", "Preview");
    if (found.value("value", "") == "page") return found;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return Json::object();
}

// What the preview shows once it is drawn: its pixels.
Picture preview_picture(Client& client) {
  const Json preview = drawn_preview(client);
  EXPECT_EQ(preview.value("value", ""), "page");
  if (!preview.contains("rect")) return {};
  const Json region = {
      std::lround(preview["rect"][0].get<float>()) + 1, std::lround(preview["rect"][1].get<float>()) + 1,
      std::lround(preview["rect"][2].get<float>()) - 1, std::lround(preview["rect"][3].get<float>()) - 1};
  return screenshot(client, region).value_or(Picture{});
}

// Pixels whose every channel is below the limit and those within the
// tolerance of the colour.
std::uint64_t pixels_below(const Picture& picture, int limit) {
  std::uint64_t count = 0;
  for (std::size_t at = 0; at + 3 < picture.rgba.size(); at += 4) {
    count += picture.rgba[at] < limit && picture.rgba[at + 1] < limit && picture.rgba[at + 2] < limit;
  }
  return count;
}
std::uint64_t pixels_near(const Picture& picture, std::array<int, 3> colour, int tolerance) {
  std::uint64_t count = 0;
  for (std::size_t at = 0; at + 3 < picture.rgba.size(); at += 4) {
    bool near = true;
    for (std::size_t c = 0; c < 3; ++c) near = near && std::abs(picture.rgba[at + c] - colour[c]) <= tolerance;
    count += near;
  }
  return count;
}

// The dialog as drawn, from its title to its buttons, against its golden,
// once the preview shows the page.
void expect_golden(Client& client, const std::string& title, const std::string& golden) {
  ASSERT_EQ(drawn_preview(client).value("value", ""), "page");
  const Json heading = last_widget(client, "Label", title);
  const Json ok = last_widget(client, "Button", "OK");
  ASSERT_TRUE(heading.is_object() && ok.is_object()) << title;
  const Json region = {std::lround(heading["rect"][0].get<float>() - 6),
                       std::lround(heading["rect"][1].get<float>() - 6), std::lround(ok["rect"][2].get<float>() + 6),
                       std::lround(ok["rect"][3].get<float>() + 6)};
  const std::optional<Picture> picture = screenshot(client, region);
  ASSERT_TRUE(picture);
  EXPECT_EQ(golden_mismatch(*picture, golden), "");
}

void wait_dirty(Client& client) {
  wait_for_state(client,
                 [](const Json& s) { return s["documents"].size() == 1 && s["documents"][0]["dirty"] == true; });
}

// Presses OK and saves the document once the edit is made; qpdf checks it.
void confirm_and_save(Client& client, const fs::path& file) {
  click(client, "Button", "OK");
  wait_dirty(client);
  ASSERT_TRUE(client.call("ui.command", {{"id", "file.save"}})["result"].is_object());
  const Json saved = wait_for_state(
      client, [](const Json& s) { return s["documents"].size() == 1 && s["documents"][0]["dirty"] == false; });
  ASSERT_EQ(saved["documents"][0]["dirty"], false);
  const testkit::ProcessResult check = testkit::run_tool({"qpdf", "--check", file.string()});
  EXPECT_TRUE(check.exited_with(0)) << check.describe() << check.out;
}

// A remove command, then the save as confirm_and_save does it.
void remove_and_save(Client& client, const std::string& command, const fs::path& file) {
  ASSERT_TRUE(client.call("ui.command", {{"id", command}})["result"].is_object()) << command;
  wait_dirty(client);
  ASSERT_TRUE(client.call("ui.command", {{"id", "file.save"}})["result"].is_object());
  wait_for_state(client,
                 [](const Json& s) { return s["documents"].size() == 1 && s["documents"][0]["dirty"] == false; });
  EXPECT_TRUE(testkit::run_tool({"qpdf", "--check", file.string()}).exited_with(0));
}

// Each page's text, read raw (a turned line comes out in drawing order
// only so), white space left out.
std::vector<std::string> page_texts(const fs::path& file, int pages) {
  std::vector<std::string> texts;
  for (int page = 1; page <= pages; ++page) {
    const std::string n = std::to_string(page);
    std::string text = testkit::run_tool({"pdftotext", "-raw", "-f", n, "-l", n, file.string(), "-"}).out;
    std::erase_if(text, [](unsigned char c) { return std::isspace(c); });
    texts.push_back(std::move(text));
  }
  return texts;
}

// The same mark made by vellarin-cli on a copy of the original.
fs::path made_by_cli(const fs::path& dir, const fs::path& original, const std::string& tool, const Json& args) {
  const fs::path out = dir / (tool + ".pdf");
  Json marked = args;
  marked["doc"] = 1;
  const Json steps = Json::array({Json{{"tool", "doc_open"}, {"args", {{"path", original.string()}}}},
                                  Json{{"tool", tool}, {"args", marked}},
                                  Json{{"tool", "doc_save"}, {"args", {{"doc", 1}, {"path", out.string()}}}}});
  const fs::path script = dir / (tool + ".json");
  std::ofstream(script) << steps.dump();
  const testkit::ProcessResult ran =
      testkit::run_tool({VL_VELLARIN_CLI, "run", "--script", script.string(), "--root", "/"});
  EXPECT_TRUE(ran.ok()) << ran.describe() << ran.err;
  return out;
}

// Page (from 1) of both files drawn by mutool at 72 dpi: the pixels apart.
std::uint64_t render_difference(const fs::path& dir, const fs::path& a, const fs::path& b, int page) {
  const fs::path pa = dir / "a.png", pb = dir / "b.png";
  for (const auto& [file, png] : {std::pair{a, pa}, std::pair{b, pb}}) {
    EXPECT_TRUE(
        testkit::run_tool({"mutool", "draw", "-r", "72", "-o", png.string(), file.string(), std::to_string(page)})
            .ok());
  }
  const std::optional<Picture> x = read_png(pa), y = read_png(pb);
  if (!x || !y || x->width != y->width || x->height != y->height) return ~std::uint64_t{0};
  return pixels_off(*x, *y, kGoldenTolerance);
}

struct MarksWindow : ::testing::Test {
  void SetUp() override {
    if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
    for (const char* tool : {"qpdf", "pdftotext", "mutool"}) {
      if (!testkit::tool_available(tool)) GTEST_SKIP() << "no " << tool;
    }
    if (!fs::exists(corpus_file(kTracemonkey))) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
    window.emplace(std::vector<std::string>{}, WindowStart{.path = "", .wait_for_page = false});
    ASSERT_TRUE(window->client);
    dir = window->home.path();
  }
  // A copy of the corpus file opened in the window; a file locked with a
  // user password is first opened by qpdf.
  void open_copy(const std::string& name, const std::string& password = "") {
    source = corpus_file(name);
    if (!password.empty()) {
      const fs::path plain = dir / "plain.pdf";
      ASSERT_TRUE(testkit::run_tool({"qpdf", "--password=" + password, "--decrypt", source.string(), plain.string()})
                      .exited_with(0));
      source = plain;
    }
    file = dir / "paper.pdf";
    fs::copy_file(source, file);
    ASSERT_TRUE(client().call("ui.open", {{"path", file.string()}}).contains("result"));
    wait_for_page(client());
    pages = client().call("ui.state")["result"]["documents"][0]["pages"].get<int>();
  }
  std::vector<std::string> texts_of(const fs::path& pdf) const { return page_texts(pdf, pages); }
  static constexpr const char* kTracemonkey = "pdfjs__tracemonkey.pdf";
  void TearDown() override {
    if (!window || !window->client) return;
    client().call("ui.quit", Json::object());
    EXPECT_EQ(window->app->wait_exit(std::chrono::seconds(30)), 0);
  }
  Client& client() { return *window->client; }

  fs::path source, dir, file;
  int pages = 0;
  std::optional<Window> window;
};

TEST_F(MarksWindow, AWatermarkOnOddPagesMatchesTheCliAndComesOffAgain) {
  open_copy(kTracemonkey);
  open_dialog(client(), "edit.watermark", "Marks(Watermark)");
  const std::vector<Json> text = text_boxes(client(), 320);
  ASSERT_EQ(text.size(), 1u);
  type_into(client(), text[0], "DRAFT", false);
  click(client(), "RadioButton", "Pages from");
  type_into(client(), last_widget(client(), "NumberInput", "Pages from"), "2", true);
  type_into(client(), last_widget(client(), "NumberInput", "to"), "7", true);
  click(client(), "ComboBox", "Subset");
  click(client(), "Option", "Odd pages only");
  ASSERT_TRUE(last_widget(client(), "Label", "Applies to 3 pages").is_object());
  expect_golden(client(), "Add Watermark", "marks_watermark_dialog");
  confirm_and_save(client(), file);
  const std::vector<std::string> texts = texts_of(file);
  for (int page = 1; page <= pages; ++page) {
    SCOPED_TRACE(page);
    EXPECT_EQ(texts[page - 1].find("DRAFT") != std::string::npos, page == 3 || page == 5 || page == 7);
  }
  const fs::path cli = made_by_cli(dir, source, "doc_watermark", {{"text", "DRAFT"}, {"pages", {3, 5, 7}}});
  EXPECT_EQ(texts_of(cli), texts);
  EXPECT_LE(render_difference(dir, file, cli, 3), kRenderSlack);

  remove_and_save(client(), "edit.watermark.remove", file);
  for (const std::string& text : texts_of(file)) EXPECT_EQ(text.find("DRAFT"), std::string::npos);
  EXPECT_EQ(render_difference(dir, file, source, 3), 0u);
}

// The preview shows the document's page, its text dark through the mark,
// with the mark on it as OK would put it: a change of the settings
// changes the picture, the background tints the paper around the text.
TEST_F(MarksWindow, ThePreviewDrawsThePageWithTheMarkOnIt) {
  open_copy(kTracemonkey);
  // The title and body text of page 1, drawn at the preview's size.
  constexpr std::uint64_t kDarkText = 120;
  open_dialog(client(), "edit.watermark", "Marks(Watermark)");
  const std::vector<Json> text = text_boxes(client(), 320);
  ASSERT_EQ(text.size(), 1u);
  type_into(client(), text[0], "DRAFT", false);
  const Picture turned = preview_picture(client());
  EXPECT_GT(pixels_below(turned, 150), kDarkText);
  click(client(), "RadioButton", "-45\u00b0");
  const Picture level = preview_picture(client());
  EXPECT_GT(pixels_below(level, 150), kDarkText);
  ASSERT_EQ(turned.rgba.size(), level.rgba.size());
  EXPECT_GT(pixels_off(turned, level, kGoldenTolerance), 200u);  // the mark moved
  click(client(), "Button", "Cancel");

  open_dialog(client(), "edit.background", "Marks(Background)");
  const Picture tinted = preview_picture(client());
  EXPECT_GT(pixels_below(tinted, 150), kDarkText);
  // The default background colour (1, 1, 0.85) under the page's content.
  EXPECT_GT(pixels_near(tinted, {255, 255, 217}, 4), tinted.rgba.size() / 4 / 2);
  click(client(), "Button", "Cancel");

  open_dialog(client(), "edit.header_footer", "Marks(HeaderFooter)");
  const std::vector<Json> boxes = text_boxes(client(), 220);
  ASSERT_EQ(boxes.size(), 6u);
  type_into(client(), boxes[1], "HEADER", false);
  const Picture headed = preview_picture(client());
  EXPECT_GT(pixels_below(headed, 150), kDarkText);
  type_into(client(), boxes[1], "A MUCH LONGER HEADER", false);
  const Picture longer = preview_picture(client());
  EXPECT_GT(pixels_off(headed, longer, kGoldenTolerance), 20u);
  click(client(), "Button", "Cancel");
}

TEST_F(MarksWindow, APageNumberFooterIsTypedUpdatedAndRemoved) {
  open_copy("qpdf__20-pages.pdf", "user");
  open_dialog(client(), "edit.header_footer", "Marks(HeaderFooter)");
  std::vector<Json> boxes = text_boxes(client(), 220);
  ASSERT_EQ(boxes.size(), 6u);
  type_into(client(), boxes[5], "Page <<1>> of <<n>>", false);
  ASSERT_TRUE(last_widget(client(), "Label", "Applies to 20 pages").is_object());
  expect_golden(client(), "Add Header and Footer", "marks_header_footer_dialog");
  confirm_and_save(client(), file);
  const std::vector<std::string> footed = texts_of(file);
  EXPECT_NE(footed[3].find("Page4of20"), std::string::npos) << footed[3];
  const fs::path cli = made_by_cli(dir, source, "doc_header_footer", {{"footer_right", "Page <<1>> of <<n>>"}});
  EXPECT_EQ(texts_of(cli), footed);
  EXPECT_LE(render_difference(dir, file, cli, 4), kRenderSlack);

  open_dialog(client(), "edit.header_footer.update", "Marks(HeaderFooter)");
  ASSERT_TRUE(last_widget(client(), "Label", "Update Header and Footer").is_object());
  ASSERT_TRUE(last_widget(client(), "Label", "Replaces the existing one on those pages.").is_object());
  boxes = text_boxes(client(), 220);
  ASSERT_EQ(boxes.size(), 6u);
  // The right footer takes the macro because it was the box being typed in.
  type_into(client(), boxes[5], "Sheet ", false);
  click(client(), "ComboBox", "Page number format");
  click(client(), "Option", "1 of n");
  click(client(), "Button", "Insert Page Number");
  confirm_and_save(client(), file);
  const std::vector<std::string> updated = texts_of(file);
  EXPECT_NE(updated[3].find("Sheet4of20"), std::string::npos) << updated[3];
  EXPECT_EQ(updated[3].find("Page4of20"), std::string::npos) << updated[3];

  remove_and_save(client(), "edit.header_footer.remove", file);
  for (const std::string& text : texts_of(file)) EXPECT_EQ(text.find("Sheet"), std::string::npos);
  EXPECT_EQ(render_difference(dir, file, source, 4), 0u);
}

TEST_F(MarksWindow, ABackgroundFromAChosenPictureMatchesTheCliAndComesOffAgain) {
  // A 4 by 4 picture of pale blue.
  Picture tint{4, 4, {}};
  for (int i = 0; i < 16; ++i) tint.rgba.insert(tint.rgba.end(), {200, 220, 255, 255});
  const fs::path picture = dir / "tint.png";
  ASSERT_TRUE(write_png(picture, tint));
  open_copy(kTracemonkey);
  open_dialog(client(), "edit.background", "Marks(Background)");
  click(client(), "RadioButton", "File");
  click(client(), "Button", "Browse\u2026");
  // No file dialog program on PATH: the path is typed into the program's
  // own window.
  type_into(client(), last_widget(client(), "TextInput", "File"), picture.string(), false);
  click(client(), "Button", "Choose");
  ASSERT_TRUE(last_widget(client(), "Label", "tint.png").is_object());
  expect_golden(client(), "Add Background", "marks_background_dialog");
  confirm_and_save(client(), file);
  const fs::path cli = made_by_cli(dir, source, "doc_background", {{"file", picture.string()}});
  EXPECT_EQ(texts_of(cli), texts_of(file));
  EXPECT_LE(render_difference(dir, file, cli, 2), kRenderSlack);
  EXPECT_GT(render_difference(dir, file, source, 2), 612u * 792 / 2);  // the paper is tinted

  remove_and_save(client(), "edit.background.remove", file);
  EXPECT_EQ(render_difference(dir, file, source, 2), 0u);
}

}  // namespace
}  // namespace vl::gui_test

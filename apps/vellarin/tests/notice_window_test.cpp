// The notice bar in the real window on a form: its text and buttons in the
// state report and the accessibility tree, drawn on its tinted band above
// the pages; "Highlight fields" outlines the fields on the page and
// "Dismiss" gives the band's room back to the pages. On pages drawn with
// stand-in glyphs it names the font of the page in view.
#include <gtest/gtest.h>

#include "gui_support.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::gui_test {
namespace {

constexpr const char* kFormText = "This document contains 8 interactive form fields.";

// The widget of that role and exact label; null when none is drawn.
Json widget(Client& client, const std::string& role, const std::string& label) {
  const Json found = client.call("ui.inspect", {{"role", role}, {"query", label}});
  for (const Json& w : found["result"]["widgets"]) {
    if (w["label"] == label) return w;
  }
  return nullptr;
}

// Pixels within 40 of each channel of the field outline's colour
// rgb(110,142,245).
std::size_t outline_pixels(const Picture& picture) {
  std::size_t count = 0;
  for (std::size_t i = 0; i + 3 < picture.rgba.size(); i += 4) {
    const int r = picture.rgba[i], g = picture.rgba[i + 1], b = picture.rgba[i + 2];
    if (std::abs(r - 110) <= 40 && std::abs(g - 142) <= 40 && std::abs(b - 245) <= 40) ++count;
  }
  return count;
}

TEST(NoticeWindow, AFormsNoticeSitsAboveThePagesAndItsButtonsHighlightAndDismiss) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const std::filesystem::path file = corpus_file("pypdf__libreoffice-form.pdf");
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  Window window({file.string()});
  std::optional<Client>& client = window.client;
  ASSERT_TRUE(client);
  Json active = window.state["active"];
  const Json notice = active["document_notice"];
  ASSERT_TRUE(notice.is_object()) << active.dump();
  EXPECT_EQ(notice["kind"], "form_fields");
  EXPECT_EQ(notice["text"], kFormText);
  EXPECT_EQ(notice["buttons"], Json::array({"Dismiss", "Highlight fields"}));

  // The message and the buttons lie above the pages, the first button at
  // the right end.
  const float top = active["viewport"][1];
  const Json label = widget(*client, "Label", kFormText);
  const Json dismiss = widget(*client, "Button", "Dismiss");
  const Json highlight = widget(*client, "Button", "Highlight fields");
  ASSERT_TRUE(label.is_object() && dismiss.is_object() && highlight.is_object());
  for (const Json& w : {label, dismiss, highlight}) EXPECT_LE(w["rect"][3].get<float>(), top) << w.dump();
  EXPECT_GT(dismiss["rect"][0].get<float>(), highlight["rect"][2].get<float>());
  EXPECT_GT(highlight["rect"][0].get<float>(), label["rect"][0].get<float>());

  // The band's tint (the light palette's soft accent) beside the icon.
  const float left = active["viewport"][0];
  const std::optional<Picture> band = screenshot(*client, Json::array({left + 2, top - 30, left + 10, top - 12}));
  ASSERT_TRUE(band && !band->rgba.empty());
  const std::uint8_t* pixel = &band->rgba[band->rgba.size() / 2 / 4 * 4];
  EXPECT_NEAR(pixel[0], 227, 3);
  EXPECT_NEAR(pixel[1], 236, 3);
  EXPECT_NEAR(pixel[2], 253, 3);

  // Highlighting outlines the fields on the page.
  ASSERT_FALSE(active["pages_on_screen"].empty());
  const Json page = active["pages_on_screen"][0]["rect"];
  const std::optional<Picture> plain = screenshot(*client, page);
  ASSERT_TRUE(plain);
  EXPECT_FALSE(active["highlight_fields"].get<bool>());
  ASSERT_TRUE(client->call("ui.click", {{"label", "Highlight fields"}})["result"].is_object());
  active = wait_for(*client, [](const Json& a) { return a["highlight_fields"] == true; });
  EXPECT_EQ(active["document_notice"]["buttons"], Json::array({"Dismiss", "Hide field highlights"}));
  const std::optional<Picture> marked = screenshot(*client, page);
  ASSERT_TRUE(marked);
  EXPECT_LT(outline_pixels(*plain), 20u);
  EXPECT_GT(outline_pixels(*marked), 200u);

  // Dismissed: no bar, and the pages start where it was.
  ASSERT_TRUE(client->call("ui.click", {{"label", "Dismiss"}})["result"].is_object());
  // The pages move up on the frame after the bar went.
  active = wait_for(*client, [top](const Json& a) {
    return a["document_notice"].is_null() && a["viewport"][1].get<float>() < top - 1;
  });
  EXPECT_TRUE(active["notice_dismissed"].get<bool>());
  EXPECT_NEAR(top - active["viewport"][1].get<float>(), 42, 1);
  EXPECT_TRUE(widget(*client, "Label", kFormText).is_null());
  client->call("ui.quit");
}

// Both pages show text in a font drawn with stand-in glyphs; the notice
// tells the page in view, the second one once the view goes there.
TEST(NoticeWindow, PagesDrawnWithStandInGlyphsNameTheirFont) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  const testkit::ScratchDir folder;
  const std::filesystem::path file = folder / "unmapped.pdf";
  ASSERT_TRUE(testkit::write_file(file, testkit::unmapped_font_pdf(2)));
  Window window({file.string()});
  std::optional<Client>& client = window.client;
  ASSERT_TRUE(client);
  const auto told = [](int page) {
    return "Page " + std::to_string(page) +
           " uses the font Unmapped, which is not embedded and has no usable substitute; its text is drawn with "
           "stand-in glyphs.";
  };
  Json active = wait_for(*client, [&](const Json& a) { return a["document_notice"]["text"] == told(1); });
  EXPECT_EQ(active["document_notice"]["kind"], "warning");
  EXPECT_EQ(active["document_notice"]["text"], told(1));
  EXPECT_EQ(active["document_notice"]["buttons"], Json::array({"Dismiss"}));
  ASSERT_TRUE(client->call("ui.key", {{"key", "End"}})["result"].is_object());
  active = wait_for(*client, [&](const Json& a) { return a["page"] == 2 && a["document_notice"]["text"] == told(2); });
  EXPECT_EQ(active["document_notice"]["text"], told(2));
  client->call("ui.quit");
}

}  // namespace
}  // namespace vl::gui_test

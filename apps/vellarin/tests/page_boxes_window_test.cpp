// The Set Page Boxes dialog in the real window on a page built here with a
// crop box an inch in from each side: the preview draws the page with the
// crop box outlined inside it; "Set to zero" takes the outline to the
// page's edge, and OK shows the whole media box on the canvas.
#include <gtest/gtest.h>

#include "gui_support.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::gui_test {
namespace {

// Pixels of the light palette's accent, rgb(27,99,224), at any strength
// over the white page: the outline is smoothed over the pixels it straddles.
std::size_t accent_pixels(const Picture& picture, std::uint32_t inset) {
  std::size_t count = 0;
  for (std::uint32_t y = inset; y + inset < picture.height; ++y) {
    for (std::uint32_t x = inset; x + inset < picture.width; ++x) {
      const std::uint8_t* p = &picture.rgba[(y * picture.width + x) * 4];
      if (p[2] - p[0] >= 40 && p[2] > p[1]) ++count;
    }
  }
  return count;
}

// The dialog's preview: the small picture named after the page.
Json preview(Client& client) {
  const Json found = client.call("ui.inspect", {{"role", "Image"}, {"query", "Page 1"}});
  for (const Json& w : found["result"]["widgets"]) {
    if (w["label"] == "Page 1" && w["rect"][3].get<float>() - w["rect"][1].get<float>() < 200) return w["rect"];
  }
  return nullptr;
}

TEST(PageBoxesWindow, ThePreviewOutlinesTheBoxAndOkShowsTheNewBoxOnThePage) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  Home home;
  const std::filesystem::path file = home.path() / "boxes.pdf";
  {
    const base::SharedBytes bytes = testkit::pdf(testkit::document("", 1, "/CropBox [72 72 540 720]"));
    ASSERT_TRUE(testkit::write_file(file, bytes->span()));
  }
  AppProcess app(home, {"--control", home.control_file().string(), file.string()});
  std::optional<Client> client = connect(home);
  ASSERT_TRUE(client);
  const Json cropped = fit_one_page(*client);
  ASSERT_TRUE(cropped.is_array());
  const float cropped_ratio =
      (cropped[2].get<float>() - cropped[0].get<float>()) / (cropped[3].get<float>() - cropped[1].get<float>());
  EXPECT_NEAR(cropped_ratio, 468.0 / 648, 0.01);

  ASSERT_TRUE(client->call("ui.command", {{"id", "page.boxes"}})["result"].is_object());
  Json state = wait_for_state(*client, [](const Json& s) { return s["dialog"] == "PageBoxes"; });
  ASSERT_EQ(state["dialog"], "PageBoxes");
  Json rect;
  for (int attempt = 0; attempt < 50 && rect.is_null(); ++attempt) rect = preview(*client);
  ASSERT_TRUE(rect.is_array());
  // 612 x 792 drawn 180 high; the crop box 72 points (16.4 on screen) in.
  EXPECT_NEAR(rect[3].get<float>() - rect[1].get<float>(), 180, 1);
  const std::optional<Picture> boxed = screenshot(*client, rect);
  ASSERT_TRUE(boxed && !boxed->rgba.empty());
  const std::uint8_t* middle = &boxed->rgba[(boxed->height / 2 * boxed->width + boxed->width / 2) * 4];
  EXPECT_EQ((std::array<int, 3>{middle[0], middle[1], middle[2]}), (std::array<int, 3>{255, 255, 255}));
  // Four sides of about 108 and 148 screen points, well inside the page.
  const std::size_t inside = accent_pixels(*boxed, 8);
  EXPECT_GE(inside, 400u);
  EXPECT_LE(inside, 2000u);

  ASSERT_TRUE(client->call("ui.click", {{"label", "Set to zero"}})["result"].is_object());
  std::optional<Picture> zero;
  for (int attempt = 0; attempt < 50; ++attempt) {
    zero = screenshot(*client, rect);
    if (zero && accent_pixels(*zero, 8) < 20) break;
  }
  ASSERT_TRUE(zero);
  EXPECT_LT(accent_pixels(*zero, 8), 20u);
  EXPECT_GE(accent_pixels(*zero, 0), 400u);  // now on the page's edge

  ASSERT_TRUE(client->call("ui.click", {{"label", "OK"}})["result"].is_object());
  state = wait_for_state(*client, [](const Json& s) {
    if (!s["dialog"].is_null() || !s["active"].is_object() || s["active"]["pages_on_screen"].empty()) return false;
    const Json r = s["active"]["pages_on_screen"][0]["rect"];
    const float ratio = (r[2].get<float>() - r[0].get<float>()) / (r[3].get<float>() - r[1].get<float>());
    return std::abs(ratio - 612.0f / 792) < 0.01f;
  });
  EXPECT_TRUE(state["dialog"].is_null());
  const Json whole = state["active"]["pages_on_screen"][0]["rect"];
  EXPECT_NEAR((whole[2].get<float>() - whole[0].get<float>()) / (whole[3].get<float>() - whole[1].get<float>()),
              612.0 / 792, 0.01);
  client->call("ui.quit");
}

}  // namespace
}  // namespace vl::gui_test

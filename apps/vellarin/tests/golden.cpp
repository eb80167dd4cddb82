/*
 * Compares screenshots and rendered pages with each other or with stored PNG files, and keeps
 * pictures of what went wrong. The dialog and theme helpers first bring the window into a
 * repeatable state, then take a screenshot and pass it to the golden comparison, which answers
 * with an empty string for a match or else a message for the test to print. Both that comparison
 * and the one of two rendered PDFs count differing pixels in the same way, against the same
 * tolerance and share.
 */
#include "golden.hpp"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "testkit/peer_tool.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

// The golden's pixels where they agree, faded, and red where they do not.
Picture difference(const Picture& picture, const Picture& golden) {
  Picture diff = picture;
  // Pictures of different sizes come out wholly red; this flag also keeps the loop below from
  // indexing the golden, which may have fewer pixels.
  const bool same_size = picture.width == golden.width && picture.height == golden.height;
  for (std::size_t i = 0; i + 3 < diff.rgba.size(); i += 4) {
    bool off = !same_size;
    for (std::size_t c = 0; c < 3 && !off; ++c)
      off = std::abs(picture.rgba[i + c] - golden.rgba[i + c]) > kGoldenTolerance;
    // Agreeing channels are squeezed into 191 to 254, so black turns light grey (191 + 0) and
    // white stays nearly white (191 + 63), and the red stands out.
    for (std::size_t c = 0; c < 3; ++c)
      diff.rgba[i + c] = static_cast<std::uint8_t>(off ? (c == 0 ? 255 : 0) : 191 + picture.rgba[i + c] / 4);
    diff.rgba[i + 3] = 255;
  }
  return diff;
}

}  // namespace

bool write_png(const fs::path& path, const Picture& picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = picture.width;
  image.height = picture.height;
  image.format = PNG_FORMAT_RGBA;
  // A row stride of 0 tells libpng that the rows are tightly packed, and the null is for a colour
  // map, which RGBA has no use for. libpng returns 0 on failure.
  return png_image_write_to_file(&image, path.c_str(), 0, picture.rgba.data(), 0, nullptr) != 0;
}

// Counts a pixel once however many of its channels differ, and ignores alpha. A difference equal
// to the tolerance still passes. Pictures of unequal size count as wholly different, by the area
// of the first.
std::uint64_t pixels_off(const Picture& a, const Picture& b, int tolerance) {
  if (a.width != b.width || a.height != b.height || a.rgba.size() != b.rgba.size()) {
    return std::uint64_t{a.width} * a.height;
  }
  std::uint64_t off = 0;
  for (std::size_t i = 0; i + 3 < a.rgba.size(); i += 4) {
    for (std::size_t c = 0; c < 3; ++c) {
      if (std::abs(a.rgba[i + c] - b.rgba[i + c]) > tolerance) {
        ++off;
        break;
      }
    }
  }
  return off;
}

std::string golden_mismatch(const Picture& picture, const std::string& name) {
  const fs::path golden_path = fs::path(VL_GOLDEN_DIR) / (name + ".png");
  const char* update = std::getenv("UPDATE_GOLDENS");
  // Only the exact value 1 rewrites goldens; the picture then becomes the golden without being
  // compared.
  if (update && std::string(update) == "1") {
    fs::create_directories(golden_path.parent_path());
    return write_png(golden_path, picture) ? "" : "couldn't write the golden " + golden_path.string();
  }
  const std::optional<Picture> golden = read_png(golden_path);
  const std::uint64_t off = golden ? pixels_off(picture, *golden, kGoldenTolerance) : 0;
  // The cast rounds down: a product of 46.9 allows 46 pixels.
  const auto allowed = static_cast<std::uint64_t>(kGoldenShare * picture.width * picture.height);
  if (golden && off <= allowed) return "";
  const fs::path kept = fs::path(VL_GOLDEN_OUT);
  fs::create_directories(kept);
  write_png(kept / (name + ".png"), picture);
  if (!golden)
    return "no golden " + golden_path.string() + " (make it with UPDATE_GOLDENS=1); the picture is in " + kept.string();
  write_png(kept / (name + ".diff.png"), difference(picture, *golden));
  return std::to_string(off) + " pixels differ from " + golden_path.string() + " (at most " + std::to_string(allowed) +
         " may); the picture and its difference are in " + kept.string();
}

// Compares only page 1, at 72 dpi, where one point becomes one pixel. A failed ASSERT leaves this
// helper but not the calling test. The PNG names in the scratch folder are fixed, so a second call
// with the same folder overwrites them.
void expect_same_render(const fs::path& a, const fs::path& b, const fs::path& scratch) {
  std::optional<Picture> drawn[2];
  const fs::path files[2] = {a, b};
  for (int i = 0; i < 2; ++i) {
    const fs::path png = scratch / ("render" + std::to_string(i) + ".png");
    const testkit::ProcessResult run = testkit::run_tool(
        {"mutool", "draw", "-q", "-r", "72", "-o", png.string(), files[i].string(), "1"}, {.seconds = 60});
    ASSERT_TRUE(run.ok()) << run.describe() << run.err;
    drawn[i] = read_png(png);
    ASSERT_TRUE(drawn[i]) << png;
  }
  const std::uint64_t off = pixels_off(*drawn[0], *drawn[1], kGoldenTolerance);
  EXPECT_LE(static_cast<double>(off), kGoldenShare * drawn[0]->width * drawn[0]->height) << a << " against " << b;
}

void expect_dialog_golden(Client& client, const std::string& heading, const std::string& last_button,
                          const std::string& name) {
  ASSERT_TRUE(shown_widget(client, "Label", heading).is_object()) << name;
  // The dialog is placed a frame or two after it first shows: measure it
  // once it has settled.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const Json title = shown_widget(client, "Label", heading);
  const Json button = shown_widget(client, "Button", last_button);
  ASSERT_TRUE(title.is_object() && button.is_object()) << name;
  // Where the pointer rests can change how widgets are drawn, so it goes to the same spot before
  // each picture.
  ASSERT_TRUE(client.call("ui.move", {{"x", 2}, {"y", 2}})["result"].is_object());
  // From the heading's top left corner to the button's bottom right, 6 units wider on each side
  // and rounded to whole numbers: a left edge of 100.4 gives 94.
  const Json region = {std::lround(title["rect"][0].get<float>() - 6), std::lround(title["rect"][1].get<float>() - 6),
                       std::lround(button["rect"][2].get<float>() + 6),
                       std::lround(button["rect"][3].get<float>() + 6)};
  const std::optional<Picture> picture = screenshot(client, region);
  ASSERT_TRUE(picture) << name;
  EXPECT_EQ(golden_mismatch(*picture, name), "");
}

// Each look has its own golden: the name "panel" is compared with panel_light and panel_dark. A
// mismatch in light still lets dark run, and the window is left in the dark theme.
void expect_goldens_in_both_looks(Client& client, const Json& region, const std::string& name, bool document) {
  for (const std::string theme : {"light", "dark"}) {
    SCOPED_TRACE(theme);
    ASSERT_TRUE(client.call("ui.set", {{"key", "theme"}, {"value", theme}}).contains("result"));
    wait_for_state(client, [&](const Json& s) { return s["theme"] == (theme == "dark" ? "Dark" : "Light"); });
    if (document) wait_for_page(client);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::optional<Picture> shot = screenshot(client, region);
    ASSERT_TRUE(shot);
    EXPECT_EQ(golden_mismatch(*shot, name + "_" + theme), "");
  }
}

}  // namespace vl::gui_test

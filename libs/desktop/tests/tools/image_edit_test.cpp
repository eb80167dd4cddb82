// Editing a page's own images: which image and corner a press finds, what
// a move or corner drag makes of the box (proportions kept, never below
// 5 %), the menu's turns and the proposed file name; and in the
// application on a corpus file: a click picks an image, a drag moves it,
// its menu turns it, each as one step, the saved file draws the change
// only where the image was and is, and undo gives the original page back.
#include <gtest/gtest.h>
#include "desktop/models/image_selection.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app_window_fixture.hpp"
#include "support/open_save.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "tools/edit_text/image_hit.hpp"
#include "widget_lookup.hpp"

namespace vl::desktop {
namespace {

namespace fs = std::filesystem;
using edit_text::ImageDrag;
using edit_text::ImageDragKind;

TEST(ImageHit, CornersThenTheBoxAnswerAPress) {
  const canvas::Rect box{100, 100, 200, 150};
  const struct {
    std::array<float, 2> press;
    std::optional<ImageDrag> drag;
  } rows[] = {
      {{195, 105}, ImageDrag{ImageDragKind::Resize, {100, 150}}},  // 7.1 px from top-right: anchored bottom-left
      {{193, 100}, ImageDrag{ImageDragKind::Resize, {100, 150}}},  // 7 px on the top edge
      {{192, 100}, ImageDrag{ImageDragKind::Move, {}}},            // 8 px is out of reach: inside, a move
      {{100, 100}, ImageDrag{ImageDragKind::Resize, {200, 150}}},  // top-left: anchored bottom-right
      {{97, 153}, ImageDrag{ImageDragKind::Resize, {200, 100}}},   // just outside bottom-left
      {{205, 155}, ImageDrag{ImageDragKind::Resize, {100, 100}}},  // just outside bottom-right
      {{150, 125}, ImageDrag{ImageDragKind::Move, {}}},
      {{200, 125}, ImageDrag{ImageDragKind::Move, {}}},  // bounds included
      {{208, 150}, std::nullopt},                        // 8 px beside a corner, outside the box
      {{300, 300}, std::nullopt},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(edit_text::drag_start(box, row.press), row.drag) << row.press[0] << "," << row.press[1];
  }
  // A box smaller than the reach: the first corner in the order wins.
  EXPECT_EQ(edit_text::corner_at({100, 100, 104, 104}, {102, 102}), 0u);
  EXPECT_EQ(edit_text::corner_at(box, {150, 125}), std::nullopt);

  // The later of two overlapping images is on top.
  const canvas::Rect two[] = {{0, 0, 100, 100}, {50, 50, 150, 150}};
  EXPECT_EQ(edit_text::image_at(two, {75, 75}), 1u);
  EXPECT_EQ(edit_text::image_at(two, {25, 25}), 0u);
  EXPECT_EQ(edit_text::image_at(two, {150, 150}), 1u);
  EXPECT_EQ(edit_text::image_at(two, {200, 200}), std::nullopt);
  EXPECT_EQ(edit_text::image_at({}, {0, 0}), std::nullopt);
}

TEST(ImageDragPreview, MovesAndScalesAboutTheAnchorKeepingProportions) {
  const canvas::Rect box{100, 100, 200, 150};  // 2 : 1
  const ImageDrag move{ImageDragKind::Move, {}};
  const ImageDrag from_top_right{ImageDragKind::Resize, {100, 150}};
  const struct {
    canvas::Rect box;
    ImageDrag drag;
    std::array<float, 2> press, pointer;
    canvas::Rect preview;
  } rows[] = {
      {box, move, {150, 125}, {160, 120}, {110, 95, 210, 145}},
      {box, move, {150, 125}, {150, 125}, box},  // no travel: the box itself
      // Twice as wide wins over a little higher: 200 x 100 up and right of the anchor.
      {box, from_top_right, {200, 100}, {300, 140}, {100, 50, 300, 150}},
      // The height asks more than the width: 3 times.
      {box, from_top_right, {200, 100}, {110, 0}, {100, 0, 400, 150}},
      // Across the anchor: mirrored to its other side, half size.
      {box, from_top_right, {200, 100}, {50, 160}, {50, 150, 100, 175}},
      // Onto the anchor: 5 % and no less, still 2 : 1.
      {box, from_top_right, {200, 100}, {101, 149}, {100, 147.5f, 105, 150}},
      // Exactly on it the anchor lies neither right of nor below the
      // pointer: the preview grows right and down.
      {box, from_top_right, {200, 100}, {100, 150}, {100, 150, 105, 152.5f}},
      // A box without area counts as one pixel each way.
      {{100, 100, 100, 100}, {ImageDragKind::Resize, {100, 100}}, {100, 100}, {110, 95}, {100, 90, 110, 100}},
  };
  for (const auto& row : rows) {
    const canvas::Rect got = edit_text::image_preview(row.box, row.drag, row.press, row.pointer);
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_NEAR(got[i], row.preview[i], 1e-4) << row.pointer[0] << "," << row.pointer[1] << " side " << i;
    }
  }
}

TEST(ImageMenu, TurnsInOrderAndTheSavedName) {
  using engine::ImageAction;
  const std::span<const edit_text::ImageTurnEntry> turns = edit_text::image_turns();
  ASSERT_EQ(turns.size(), 4u);
  const struct {
    std::string_view label;
    ImageAction action;
  } rows[] = {
      {"Rotate Clockwise", {ImageAction::Rotate{1}}},
      {"Rotate Counterclockwise", {ImageAction::Rotate{3}}},  // three clockwise quarter turns
      {"Flip Horizontal", {ImageAction::Flip{true}}},
      {"Flip Vertical", {ImageAction::Flip{false}}},
  };
  for (std::size_t i = 0; i < turns.size(); ++i) {
    EXPECT_EQ(turns[i].label, rows[i].label);
    EXPECT_EQ(turns[i].action, rows[i].action) << rows[i].label;
  }
  EXPECT_EQ(edit_text::saved_image_name(2, 1, "png"), "Image page 3 #2.png");
  EXPECT_EQ(edit_text::saved_image_name(0, 0, "jpg"), "Image page 1 #1.jpg");
  edit::images::ImageObject form;
  form.is_form = true;
  EXPECT_FALSE(edit_text::is_raster(form));
  EXPECT_TRUE(edit_text::is_raster(edit::images::ImageObject{}));
}

// A page drawn by mutool at 72 dpi: one pixel a point.
struct Drawn {
  int width = 0, height = 0;
  std::string rgb;
};
std::optional<Drawn> draw_page(const fs::path& pdf, const fs::path& out) {
  if (!testkit::run_tool({"mutool", "draw", "-q", "-r", "72", "-c", "rgb", "-o", out.string(), pdf.string(), "1"},
                         {.seconds = 120})
           .ok()) {
    return std::nullopt;
  }
  std::ifstream in(out, std::ios::binary);
  std::string magic;
  Drawn drawn;
  int most = 0;
  in >> magic >> drawn.width >> drawn.height >> most;
  in.get();
  if (magic != "P6" || most != 255) return std::nullopt;
  drawn.rgb.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (drawn.rgb.size() != static_cast<std::size_t>(drawn.width) * drawn.height * 3) return std::nullopt;
  return drawn;
}

// The pixels that differ, as a box in page space (y up); none when equal.
std::optional<std::array<double, 4>> changed_area(const Drawn& a, const Drawn& b) {
  if (a.width != b.width || a.height != b.height) return std::array<double, 4>{0, 0, 1e9, 1e9};
  std::optional<std::array<double, 4>> area;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      const std::size_t at = (static_cast<std::size_t>(y) * a.width + x) * 3;
      if (a.rgb.compare(at, 3, b.rgb, at, 3) == 0) continue;
      const double px = x, py = a.height - 1 - y;
      if (!area) area = std::array<double, 4>{px, py, px + 1, py + 1};
      *area = {std::min((*area)[0], px), std::min((*area)[1], py), std::max((*area)[2], px + 1),
               std::max((*area)[3], py + 1)};
    }
  }
  return area;
}

class ImageEditFlow : public test::AppWindowFixture {
 protected:
  bool open_corpus(const std::string& name) {
    source_ = fs::path(VL_CORPUS_DIR) / name;
    return open_with_tool(source_, "edit.edit_text");
  }
  DocView& view() { return *app_.active_view(); }
  const engine::Document& document() { return *app_.engine().document(view().id); }
  std::vector<edit::images::ImageObject> images() { return document().page_images(0); }
  std::vector<canvas::Rect> boxes() {
    const canvas::PagePlacement* placement = placement_of(view(), 0);
    EXPECT_TRUE(placement);
    return edit_text::image_screen_boxes(*placement, document().view().pages.at(0), images());
  }
  std::array<float, 2> middle(std::size_t image) {
    const canvas::Rect r = boxes().at(image);
    return {(r[0] + r[2]) / 2, (r[1] + r[3]) / 2};
  }
  float scale() {
    const canvas::PagePlacement* placement = placement_of(view(), 0);
    return (placement->rect[2] - placement->rect[0]) / static_cast<float>(document().view().pages.at(0).width);
  }
  void click(std::array<float, 2> p, shell::PointerButton button = shell::PointerButton::Primary) {
    send({shell::PointerMoved{p[0], p[1]}});
    send({shell::PointerButtonEvent{p[0], p[1], button, true, {}}});
    send({shell::PointerButtonEvent{p[0], p[1], button, false, {}}});
  }
  std::optional<a11y::NodeId> menu_entry(const std::string& label) { return enabled_widget(app_, "MenuItem", label); }
  fs::path saved(const fs::path& file) {
    auto bytes = app_.engine().save_full_bytes(view().id);
    EXPECT_TRUE(bytes.ok());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.value()->data()),
               static_cast<std::streamsize>(bytes.value()->size()));
    return file;
  }
  fs::path source_;
};

TEST_F(ImageEditFlow, ADragMovesTheImageAndItsMenuTurnsItEachAsOneStep) {
  if (!open_corpus("pdfjs__personwithdog.pdf")) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  const std::vector<edit::images::ImageObject> before = images();
  ASSERT_FALSE(before.empty());
  // The largest image, as the pointer finds it at its middle.
  const auto largest = std::max_element(before.begin(), before.end(), [](const auto& a, const auto& b) {
    return (a.rect[2] - a.rect[0]) * (a.rect[3] - a.rect[1]) < (b.rect[2] - b.rect[0]) * (b.rect[3] - b.rect[1]);
  });
  const std::array<float, 2> at = middle(static_cast<std::size_t>(largest - before.begin()));
  const std::optional<std::size_t> found = edit_text::image_at(boxes(), at);
  ASSERT_TRUE(found);
  const std::size_t index = *found;
  const edit::images::Rect box = before[index].rect;

  // A first secondary click picks the image without a menu.
  click(at, shell::PointerButton::Secondary);
  ASSERT_TRUE(image_selection_of(view()));
  EXPECT_EQ(image_selection_of(view())->index, index);
  EXPECT_FALSE(menu_entry("Rotate Clockwise"));

  // Dragged 50 points to the right: "Move image", the same size.
  drag(at, {at[0] + 50 * scale(), at[1]});
  EXPECT_EQ(document().undo_label(), "Move image");
  const edit::images::Rect moved = images().at(index).rect;
  EXPECT_NEAR(moved[0] - box[0], 50, 1);
  EXPECT_NEAR(moved[2] - box[2], 50, 1);
  EXPECT_NEAR(moved[1], box[1], 1);
  EXPECT_NEAR(moved[3], box[3], 1);

  // The second secondary click opens the menu; form artwork has no
  // picture to replace or save.
  click(middle(index), shell::PointerButton::Secondary);
  const std::optional<a11y::NodeId> rotate = menu_entry("Rotate Clockwise");
  ASSERT_TRUE(rotate);
  EXPECT_TRUE(menu_entry("Flip Vertical"));
  EXPECT_EQ(menu_entry("Save Image As…").has_value(), edit_text::is_raster(before[index]));
  send({shell::WidgetAction{shell::WidgetActionKind::Click, *rotate}});
  EXPECT_EQ(document().undo_label(), "Rotate image");
  EXPECT_FALSE(menu_entry("Rotate Clockwise"));
  const edit::images::Rect turned = images().at(index).rect;
  // A quarter turn about its middle: width and height change places.
  EXPECT_NEAR(turned[2] - turned[0], moved[3] - moved[1], 0.5);
  EXPECT_NEAR(turned[3] - turned[1], moved[2] - moved[0], 0.5);
  EXPECT_NEAR((turned[0] + turned[2]) / 2, (moved[0] + moved[2]) / 2, 0.5);
  EXPECT_EQ(images().size(), before.size());

  // What the saved file draws changed only where the image was and is
  // now, and pdfimages lists the same pictures.
  testkit::ScratchDir folder;
  const fs::path edited = saved(folder / "edited.pdf");
  EXPECT_TRUE(testkit::run_tool({"qpdf", "--check", edited.string()}).ok());
  const auto listed = [](const fs::path& pdf) { return testkit::run_tool({"pdfimages", "-list", pdf.string()}).out; };
  EXPECT_EQ(listed(edited), listed(source_));
  const std::optional<Drawn> original = draw_page(source_, folder / "original.ppm");
  const std::optional<Drawn> changed = draw_page(edited, folder / "edited.ppm");
  ASSERT_TRUE(original && changed);
  const std::optional<std::array<double, 4>> area = changed_area(*original, *changed);
  ASSERT_TRUE(area) << "the saved page draws as before";
  const render::Rect& page_box = document().view().pages.at(0).page_box;
  const double page_left = page_box.x0, page_bottom = page_box.y0;
  const std::array<double, 4> reach{
      std::min(box[0], turned[0]) - page_left - 2, std::min(box[1], turned[1]) - page_bottom - 2,
      std::max(box[2], turned[2]) - page_left + 2, std::max(box[3], turned[3]) - page_bottom + 2};
  EXPECT_GE((*area)[0], reach[0]);
  EXPECT_GE((*area)[1], reach[1]);
  EXPECT_LE((*area)[2], reach[2]);
  EXPECT_LE((*area)[3], reach[3]);
  // Drawn where the image went: past the old right edge.
  EXPECT_GT((*area)[2], box[2] - page_left + 10);

  // Two undos: the page draws exactly as the original file.
  ASSERT_TRUE(app_.run_command("edit.undo").ok());
  ASSERT_TRUE(app_.run_command("edit.undo").ok());
  settle();
  EXPECT_FALSE(document().undo_label());
  const std::optional<Drawn> undone = draw_page(saved(folder / "undone.pdf"), folder / "undone.ppm");
  ASSERT_TRUE(undone);
  EXPECT_FALSE(changed_area(*original, *undone));
}

TEST_F(ImageEditFlow, ADeleteKeyRemovesThePickedImageAndAClickBesideLetsItGo) {
  if (!open_corpus("pdfjs__personwithdog.pdf")) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  const std::size_t count = images().size();
  ASSERT_GT(count, 0u);
  const std::size_t index = count - 1;
  const std::array<float, 2> at = middle(index);
  const std::optional<std::size_t> found = edit_text::image_at(boxes(), at);
  ASSERT_TRUE(found);
  click(at);
  ASSERT_TRUE(image_selection_of(view()));
  // A move that ends where it began is no edit.
  drag(at, at);
  EXPECT_FALSE(document().undo_label());
  send({shell::KeyEvent{shell::Key::Delete, true, false, {}}});
  send({shell::KeyEvent{shell::Key::Delete, false, false, {}}});
  EXPECT_EQ(document().undo_label(), "Delete image");
  EXPECT_FALSE(image_selection_of(view()));
  EXPECT_EQ(images().size(), count - 1);

  // The Tools panel's Edit image section turns the picked image too.
  click(middle(0));
  ASSERT_TRUE(image_selection_of(view()));
  ASSERT_TRUE(button(app_, "Flip horizontal"));
  send({shell::WidgetAction{shell::WidgetActionKind::Click, *button(app_, "Flip horizontal")}});
  EXPECT_EQ(document().undo_label(), "Flip image");
  ASSERT_TRUE(app_.run_command("edit.undo").ok());
  settle();

  // Picked again, then a click on the page beyond every image.
  click(middle(0));
  ASSERT_TRUE(image_selection_of(view()));
  const canvas::PagePlacement* placement = placement_of(view(), 0);
  ASSERT_TRUE(placement);
  const std::array<float, 2> corner{placement->rect[0] + 1, placement->rect[1] + 1};
  if (!edit_text::image_at(boxes(), corner)) {
    click(corner);
    EXPECT_FALSE(image_selection_of(view()));
  }
  ASSERT_TRUE(app_.run_command("edit.undo").ok());
  settle();
  EXPECT_EQ(images().size(), count);
}

}  // namespace
}  // namespace vl::desktop

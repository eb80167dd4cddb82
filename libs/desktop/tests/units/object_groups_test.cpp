// Selecting several objects of a page in "Edit text & images" and moving
// them together, in the application under a test window: a rectangle
// drawn from empty space selects what it meets and a drag inside the
// group moves it as one undoable step, after which the selection follows
// the objects; Shift-clicks add and remove, and take in the paragraph
// already open; the arrow keys move the group; Escape lets it go; more
// than 1000 objects are refused with the old selection kept; an additive
// press while text is edited is refused and keeps what was typed; and a
// move the engine refuses reads in the window's words.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app_window_fixture.hpp"
#include "desktop/models/image_selection.hpp"
#include "desktop/models/object_selection.hpp"
#include "desktop/models/text_edit_state.hpp"
#include "support/open_save.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::desktop {
namespace {

using edit::objects::ObjectKind;

// A Letter page with three lines of text far apart.
base::SharedBytes three_lines() {
  const std::string content =
      "BT /F1 14 Tf 72 700 Td (Alpha line of text) Tj ET "
      "BT /F1 14 Tf 72 600 Td (Beta line of text) Tj ET "
      "BT /F1 14 Tf 300 450 Td (Gamma line of text) Tj ET";
  return std::make_shared<const base::ReadOnlyBytes>(testkit::content_pdf({content}));
}

// A Letter page drawing one small image 1001 times in a grid.
base::SharedBytes thousand_and_one_images() {
  std::string content;
  for (int i = 0; i < 1001; ++i) {
    content += "q 10 0 0 10 " + std::to_string(20 + (i % 40) * 14) + " " + std::to_string(20 + (i / 40) * 28) +
               " cm /Im Do Q\n";
  }
  const std::string image =
      "<< /Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 /Length 1 "
      ">>\nstream\n\x40\nendstream";
  return testkit::pdf(
      testkit::obj(1, "<< /Type /Catalog /Pages 2 0 R >>") +
      testkit::obj(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>") +
      testkit::obj(3,
                   "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /XObject << "
                   "/Im 4 0 R >> >> /Contents 5 0 R >>") +
      testkit::obj(4, image) +
      testkit::obj(5, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream"));
}

// A Letter page with a line of text above a picture.
base::SharedBytes text_and_image() {
  const std::string content = "BT /F1 14 Tf 72 700 Td (Alpha line of text) Tj ET q 200 0 0 100 72 400 cm /Im Do Q";
  const std::string image =
      "<< /Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 /Length 1 "
      ">>\nstream\n\x40\nendstream";
  return testkit::pdf(
      testkit::obj(1, "<< /Type /Catalog /Pages 2 0 R >>") +
      testkit::obj(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>") +
      testkit::obj(3,
                   "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 6 0 R >> "
                   "/XObject << /Im 4 0 R >> >> /Contents 5 0 R >>") +
      testkit::obj(4, image) +
      testkit::obj(5, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream") +
      testkit::obj(6, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"));
}

class ObjectGroups : public test::AppWindowFixture {
 protected:
  void open(base::SharedBytes bytes) {
    ASSERT_TRUE(test::open_pdf_bytes(app_, "groups.pdf", std::nullopt, std::move(bytes), std::nullopt).ok());
    ASSERT_TRUE(app_.run_command("view.fit_one_page").ok());
    ASSERT_TRUE(app_.run_command("edit.edit_text").ok());
    settle();
  }
  DocView& view() { return *app_.active_view(); }
  ObjectSelection& group() { return objects_of(view()); }
  const engine::Document& document() { return *app_.engine().document(view().id); }
  std::vector<PageObject> listed() { return document().page_objects(0).value(); }
  const canvas::PagePlacement& placement() { return *placement_of(view(), 0); }
  canvas::Rect on_screen(const PageObject& object) {
    return object_ui::object_screen_rect(placement(), document().view().pages.at(0), object);
  }
  std::array<float, 2> middle(const PageObject& object) {
    const canvas::Rect r = on_screen(object);
    return {(r[0] + r[2]) / 2, (r[1] + r[3]) / 2};
  }
  // The listed object whose text begins so.
  PageObject text(std::string_view start) {
    for (const PageObject& o : listed()) {
      if (o.text && o.text->starts_with(start)) return o;
    }
    ADD_FAILURE() << "no text " << start;
    return {};
  }
  void press(std::array<float, 2> p, shell::Modifiers modifiers = {}) {
    send({shell::PointerMoved{p[0], p[1]}});
    send({shell::PointerButtonEvent{p[0], p[1], shell::PointerButton::Primary, true, modifiers}});
  }
  void release(std::array<float, 2> p) {
    send({shell::PointerButtonEvent{p[0], p[1], shell::PointerButton::Primary, false, {}}});
  }
  void click(std::array<float, 2> p, shell::Modifiers modifiers = {}) {
    press(p, modifiers);
    release(p);
  }
  void shift_click(std::array<float, 2> p) { click(p, {.shift = true}); }
  // A drag with the modifiers held at the press.
  void drag_with(std::array<float, 2> from, std::array<float, 2> to, shell::Modifiers modifiers) {
    press(from, modifiers);
    for (int step = 1; step <= 4; ++step) {
      const float t = static_cast<float>(step) / 4;
      send({shell::PointerMoved{from[0] + (to[0] - from[0]) * t, from[1] + (to[1] - from[1]) * t}});
    }
    release(to);
  }
  void key(shell::Key k, shell::Modifiers modifiers = {}) {
    send({shell::KeyEvent{k, true, false, modifiers}});
    send({shell::KeyEvent{k, false, false, modifiers}});
  }
  std::vector<std::string> selected_texts() {
    std::vector<std::string> out;
    for (const PageObject& o : group().objects) out.push_back(o.text.value_or(o.label));
    return out;
  }
  std::string notice() { return app_.notice() ? app_.notice()->text : std::string(); }
};

TEST_F(ObjectGroups, ARectangleSelectsThreeAndADragMovesThemAsOneStep) {
  open(three_lines());
  const std::vector<PageObject> before = listed();
  ASSERT_EQ(before.size(), 3u);
  // Empty space only: nothing selected.
  const canvas::Rect page = placement().rect;
  drag({page[0] + 5, page[3] - 60}, {page[0] + 60, page[3] - 5});
  EXPECT_FALSE(group().page);

  canvas::Rect all = on_screen(before[0]);
  for (const PageObject& o : before) all = object_ui::group_box(std::vector{all, on_screen(o)});
  drag({all[0] - 10, all[1] - 10}, {all[2] + 10, all[3] + 10});
  EXPECT_EQ(group().page, 0u);
  EXPECT_EQ(selected_texts(),
            (std::vector<std::string>{"Alpha line of text", "Beta line of text", "Gamma line of text"}));
  EXPECT_FALSE(document().undo_label());

  // 40 px right and 20 px down from inside the group, off any object.
  const float scale = (page[2] - page[0]) / 612;
  const std::array<float, 2> from = middle(text("Alpha"));
  drag(from, {from[0] + 40 * scale, from[1] + 20 * scale});
  EXPECT_EQ(document().undo_label(), "Move objects");
  const std::vector<PageObject> after = listed();
  ASSERT_EQ(after.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const PageObject& was = before[i];
    const PageObject now = text(was.text->substr(0, 4));
    // Within a screen pixel: the pointer lands on whole pixels.
    EXPECT_NEAR(now.rect[0] - was.rect[0], 40, 1 / scale) << *was.text;
    EXPECT_NEAR(now.rect[1] - was.rect[1], -20, 1 / scale) << *was.text;
  }
  // The selection went with them.
  ASSERT_EQ(group().objects.size(), 3u);
  for (const PageObject& o : group().objects) EXPECT_EQ(o.rect, text(o.text->substr(0, 4)).rect);

  // One undo: every object back, and the group let go.
  ASSERT_TRUE(app_.run_command("edit.undo").ok());
  settle();
  EXPECT_FALSE(document().undo_label());
  for (const PageObject& was : before) {
    for (std::size_t c = 0; c < 4; ++c) EXPECT_NEAR(text(was.text->substr(0, 4)).rect[c], was.rect[c], 0.01);
  }
  EXPECT_FALSE(group().page);
}

TEST_F(ObjectGroups, ShiftClicksAddAndRemoveAndEscapeLetsGo) {
  open(three_lines());
  const PageObject alpha = text("Alpha"), beta = text("Beta");
  shift_click(middle(alpha));
  shift_click(middle(beta));
  EXPECT_EQ(selected_texts(), (std::vector<std::string>{"Alpha line of text", "Beta line of text"}));
  shift_click(middle(alpha));
  EXPECT_EQ(selected_texts(), (std::vector<std::string>{"Beta line of text"}));
  key(shell::Key::Escape);
  EXPECT_FALSE(group().page);
  EXPECT_TRUE(group().objects.empty());

  // A plain click opens the paragraph alone; a Shift-click then starts a
  // group with it, and the unchanged editor closes.
  click(middle(alpha));
  ASSERT_TRUE(text_edit_of(view()));
  EXPECT_TRUE(group().objects.empty());
  shift_click(middle(beta));
  EXPECT_EQ(selected_texts(), (std::vector<std::string>{"Alpha line of text", "Beta line of text"}));
  EXPECT_FALSE(text_edit_of(view()));
  EXPECT_FALSE(document().undo_label());
}

TEST_F(ObjectGroups, APickedImageJoinsTheGroupOfAShiftClick) {
  open(text_and_image());
  const std::vector<PageObject> objects = listed();
  const auto image = std::find_if(objects.begin(), objects.end(),
                                  [](const PageObject& o) { return o.reference.kind == ObjectKind::Image; });
  ASSERT_NE(image, objects.end());
  click(middle(*image));
  ASSERT_TRUE(image_selection_of(view()));
  EXPECT_TRUE(group().objects.empty());
  shift_click(middle(text("Alpha")));
  EXPECT_EQ(selected_texts(), (std::vector<std::string>{"image", "Alpha line of text"}));
  EXPECT_FALSE(image_selection_of(view()));
  EXPECT_FALSE(document().undo_label());
}

TEST_F(ObjectGroups, TheArrowKeysMoveTheGroupAPointOrTen) {
  open(three_lines());
  const PageObject gamma = text("Gamma"), beta = text("Beta");
  shift_click(middle(gamma));
  shift_click(middle(beta));
  key(shell::Key::ArrowRight);
  EXPECT_EQ(document().undo_label(), "Move objects");
  EXPECT_NEAR(text("Gamma").rect[0] - gamma.rect[0], 1, 0.01);
  EXPECT_NEAR(text("Beta").rect[0] - beta.rect[0], 1, 0.01);
  key(shell::Key::ArrowDown, {.shift = true});
  EXPECT_NEAR(text("Gamma").rect[1] - gamma.rect[1], -10, 0.01);
  EXPECT_EQ(group().objects.size(), 2u);
  // Two steps, one for each key.
  ASSERT_TRUE(app_.run_command("edit.undo").ok());
  ASSERT_TRUE(app_.run_command("edit.undo").ok());
  settle();
  EXPECT_FALSE(document().undo_label());
  EXPECT_NEAR(text("Gamma").rect[0], gamma.rect[0], 0.01);
}

TEST_F(ObjectGroups, MoreThanAThousandAreRefusedAndTheOldSelectionKept) {
  open(thousand_and_one_images());
  const std::vector<PageObject> images = listed();
  ASSERT_EQ(images.size(), 1001u);
  const canvas::Rect page = placement().rect;
  const std::array<float, 2> top_left{page[0] + 2, page[1] + 2}, bottom_right{page[2] - 2, page[3] - 2};
  drag(top_left, bottom_right);
  EXPECT_EQ(notice(), "Select at most 1000 objects at a time.");
  EXPECT_FALSE(group().page);

  shift_click(middle(images[500]));
  ASSERT_EQ(group().objects.size(), 1u);
  app_.ctx().notices().show("");
  drag_with(top_left, bottom_right, {.shift = true});
  EXPECT_EQ(notice(), "Select at most 1000 objects at a time.");
  ASSERT_EQ(group().objects.size(), 1u);
  EXPECT_EQ(group().objects[0].reference, images[500].reference);

  // A rectangle over the bottom rows alone fits.
  key(shell::Key::Escape);
  const canvas::Rect lowest = on_screen(images[0]);
  drag({page[0] + 2, lowest[3] + 5}, {page[2] - 2, lowest[1] - 5});
  EXPECT_EQ(group().objects.size(), 40u);
}

TEST_F(ObjectGroups, AShiftPressWhileTextIsEditedIsRefusedAndTheTextKept) {
  open(three_lines());
  const PageObject alpha = text("Alpha"), beta = text("Beta");
  click(middle(alpha));
  ASSERT_TRUE(text_edit_of(view()));
  send({shell::KeyEvent{shell::Key::End, true, false, {.ctrl = true}}});
  send({shell::KeyEvent{shell::Key::End, false, false, {.ctrl = true}}});
  send({shell::TextEvent{" typed"}});
  ASSERT_TRUE(text_edit_of(view())->text.ends_with(" typed"));
  shift_click(middle(beta));
  EXPECT_EQ(notice(), "Finish or discard the text being edited before selecting several objects.");
  ASSERT_TRUE(text_edit_of(view()));
  EXPECT_TRUE(text_edit_of(view())->text.ends_with(" typed"));
  EXPECT_TRUE(group().objects.empty());
  EXPECT_FALSE(document().undo_label());
}

TEST_F(ObjectGroups, ARefusedMoveSaysWhatToDo) {
  open(three_lines());
  shift_click(middle(text("Beta")));
  ASSERT_EQ(group().objects.size(), 1u);
  // A reference the page no longer has, as after a change elsewhere.
  group().pending = engine::MoveObjects{{ObjectRef{ObjectKind::Text, 99}}, 0, 5, 0};
  settle();
  EXPECT_EQ(notice(),
            "Move object failed: These objects could not be moved. Select them again and try a smaller move.");
  EXPECT_FALSE(document().undo_label());
  // The revision stayed: the selection too.
  EXPECT_EQ(selected_texts(), (std::vector<std::string>{"Beta line of text"}));
}

}  // namespace
}  // namespace vl::desktop

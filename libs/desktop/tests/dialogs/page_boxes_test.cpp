// The Set Page Boxes dialog: its pure rules in tables (units and what the
// fields show, margins loaded from a page's boxes, the pages chosen, the
// preview), and the dialog unit over the program's services on pages of
// different sizes built here, one of them turned: OK sets the box on the
// chosen pages in one undo step, read back through the engine; a range
// past the last page is refused by the engine and changes nothing; Cancel
// changes nothing. In the whole application, the crop tool's double-click
// opens it on that page.
#include "dialogs/page_boxes/page_boxes.hpp"
#include "support/app_steps.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app_window_fixture.hpp"
#include "desktop/canvas/canvas.hpp"
#include "desktop/requests/dialogs.hpp"
#include "desktop/widgets.hpp"
#include "dialogs/page_boxes/page_boxes_dialog.hpp"
#include "engine/engine.hpp"
#include "locked_pdf.hpp"
#include "support/open_save.hpp"
#include "support/unit_harness.hpp"
#include "testkit/small_pdfs.hpp"
#include "widget_lookup.hpp"

namespace vl::desktop {
namespace {

using organize::boxes::BoxKind;
using organize::boxes::PageBoxes;
using pageboxes::PageRange;
using pageboxes::Unit;

TEST(PageBoxesRules, MarginsShowInTheUnitAndComeBackInPointsWithinTheFieldsBounds) {
  const struct {
    double points;
    Unit unit;
    std::string text;  // as the field shows it
  } shown[] = {
      {36, Unit::In, "0.5 in"},      {72, Unit::Mm, "25.4 mm"},     {72, Unit::Pt, "72 pt"},
      {24, Unit::In, "0.333 in"},    {12.25, Unit::Pt, "12.25 pt"}, {0, Unit::Mm, "0 mm"},
      {1000, Unit::In, "13.889 in"},
  };
  for (const auto& c : shown) {
    const double value = pageboxes::shown_margin(c.points, c.unit);
    const std::string suffix = " " + std::string(pageboxes::unit_name(c.unit));
    EXPECT_EQ(number_text(value, pageboxes::kShownDecimals, suffix), c.text) << c.points;
  }
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double typed;
    Unit unit;
    double points;
  } typed[] = {
      {1, Unit::In, 72},  {25.4, Unit::Mm, 72},     {0.5, Unit::Pt, 0.5},      {-3, Unit::Pt, 0},
      {nan, Unit::In, 0}, {20000, Unit::Pt, 10000}, {20000, Unit::In, 720000}, {10000, Unit::Mm, 10000 * 72 / 25.4},
  };
  for (const auto& c : typed) EXPECT_NEAR(pageboxes::margin_from_shown(c.typed, c.unit), c.points, 1e-9) << c.typed;
  EXPECT_EQ(pageboxes::drag_speed(Unit::In), 0.01);
  EXPECT_EQ(pageboxes::drag_speed(Unit::Pt), 0.5);
  EXPECT_EQ(pageboxes::drag_speed(Unit::Mm), 0.5);
}

TEST(PageBoxesRules, MarginsLoadAsDistancesFromTheMediaBoxNeverNegativeToAHundredth) {
  PageBoxes boxes;
  boxes.media = {0, 0, 612, 792};
  boxes.crop = {10.126, 20.454, 600.004, 780};
  boxes.trim = {-5, 30, 620, 800};  // past the media box on three sides
  boxes.bleed = boxes.media;
  boxes.art = {100, 100, 100, 100};
  const struct {
    BoxKind kind;
    std::array<double, 4> margins;  // left, bottom, right, top
  } cases[] = {
      {BoxKind::MediaBox, {0, 0, 0, 0}}, {BoxKind::CropBox, {10.13, 20.45, 12, 12}}, {BoxKind::TrimBox, {0, 30, 0, 0}},
      {BoxKind::BleedBox, {0, 0, 0, 0}}, {BoxKind::ArtBox, {100, 100, 512, 692}},
  };
  for (const auto& c : cases) {
    const std::array<double, 4> got = pageboxes::margins_of(boxes, c.kind);
    for (std::size_t side = 0; side < 4; ++side) {
      EXPECT_NEAR(got[side], c.margins[side], 1e-9) << organize::boxes::box_name(c.kind) << " side " << side;
    }
  }
}

TEST(PageBoxesRules, MarginsReloadOnlyWhenThePageOrTheBoxChanges) {
  PageBoxes first;
  first.media = {0, 0, 400, 600};
  first.crop = {10, 20, 370, 560};
  PageBoxes second = first;
  second.crop = second.media;

  pageboxes::PageBoxesState state;
  pageboxes::reload(state, 0, nullptr);  // nothing to load from
  EXPECT_FALSE(state.loaded_for);
  pageboxes::reload(state, 0, &first);
  EXPECT_EQ(state.margins, (std::array<double, 4>{10, 20, 30, 40}));
  state.margins[pageboxes::kTop] = 5;  // the user's edit stays on the same page and box
  pageboxes::reload(state, 0, &first);
  EXPECT_EQ(state.margins[pageboxes::kTop], 5);
  pageboxes::reload(state, 1, &second);
  EXPECT_EQ(state.margins, (std::array<double, 4>{}));
  state.kind = BoxKind::MediaBox;
  state.margins = {1, 1, 1, 1};
  pageboxes::reload(state, 1, &second);
  EXPECT_EQ(state.margins, (std::array<double, 4>{}));
  EXPECT_EQ(state.loaded_for, (pageboxes::LoadedFor{1, BoxKind::MediaBox}));
}

TEST(PageBoxesRules, TheBoxListOffersTheCropBoxFirst) {
  std::vector<std::string_view> names;
  for (const BoxKind kind : pageboxes::listed_kinds()) names.push_back(organize::boxes::box_name(kind));
  EXPECT_EQ(names, (std::vector<std::string_view>{"CropBox", "TrimBox", "BleedBox", "ArtBox", "MediaBox"}));
  EXPECT_EQ(pageboxes::listed_index(BoxKind::MediaBox), 4u);
  EXPECT_EQ(pageboxes::listed_index(BoxKind::CropBox), 0u);
}

TEST(PageBoxesRules, ThePageChoiceGivesThePagesItNames) {
  using Pages = std::vector<std::uint64_t>;
  const struct {
    pageboxes::PageChoice choice;
    std::uint64_t current;
    std::uint64_t count;
    Pages pages;
  } cases[] = {
      {pageboxes::AllPages{}, 2, 4, {0, 1, 2, 3}},
      {pageboxes::CurrentPage{}, 2, 4, {2}},
      {pageboxes::CurrentPage{}, 9, 4, {3}},  // a view past the end means the last page
      {PageRange{2, 3}, 0, 4, {1, 2}},
      {PageRange{4, 4}, 0, 4, {3}},
      // Stored for a longer document: up to the first page that does not
      // exist, whatever the stored end, so that the engine names it.
      {PageRange{3, 9}, 0, 4, {2, 3, 4}},
      {PageRange{7, std::numeric_limits<std::uint64_t>::max()}, 0, 4, {6}},
      {PageRange{0, 2}, 0, 4, {0, 1}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pageboxes::chosen_pages(c.choice, c.current, c.count), c.pages) << c.choice.index();
  }
  EXPECT_EQ(pageboxes::range_of(5, 2), (PageRange{2, 5}));
  EXPECT_EQ(pageboxes::range_of(2, 5), (PageRange{2, 5}));
  EXPECT_EQ(pageboxes::shown_range(pageboxes::AllPages{}, 7), (PageRange{1, 7}));
  EXPECT_EQ(pageboxes::shown_range(PageRange{3, 4}, 7), (PageRange{3, 4}));
}

TEST(PageBoxesRules, ThePreviewFitsThePageAndHidesABoxThatVanished) {
  const std::array<float, 4> area{100, 50, 300, 250};
  const struct {
    cos::Rect media;
    std::array<double, 4> margins;
    std::array<float, 4> page;
    std::optional<std::array<float, 4>> box;
  } cases[] = {
      // 612 x 792 at 180/792: 139.09 x 180, centred on (200, 150).
      {{0, 0, 612, 792}, {0, 0, 0, 0}, {130.45f, 60, 269.55f, 240}, std::array<float, 4>{130.45f, 60, 269.55f, 240}},
      // 720 x 360 at 0.25: left 40 and top 80 points in are 10 and 20 on screen.
      {{0, 0, 720, 360}, {40, 20, 80, 80}, {110, 105, 290, 195}, std::array<float, 4>{120, 125, 270, 190}},
      // Left and right meet: the page stays, the box goes.
      {{0, 0, 720, 360}, {360, 0, 360, 0}, {110, 105, 290, 195}, std::nullopt},
      {{0, 0, 720, 360}, {0, 200, 0, 200}, {110, 105, 290, 195}, std::nullopt},
      // A degenerate media box counts each side as at least a point.
      {{0, 0, 0, 0}, {0, 0, 0, 0}, {110, 60, 290, 240}, std::array<float, 4>{110, 60, 290, 240}},
  };
  for (const auto& c : cases) {
    const pageboxes::Preview got = pageboxes::preview(area, c.media, c.margins);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(got.page[i], c.page[i], 0.01) << c.media.x1 << " " << i;
    ASSERT_EQ(got.box.has_value(), c.box.has_value()) << c.media.x1;
    if (c.box) {
      for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR((*got.box)[i], (*c.box)[i], 0.01) << c.media.x1 << " " << i;
    }
  }
}

// Four pages: US Letter with a crop box off the whole points, 400 x 600
// turned a quarter, A4 landscape, and a small square.
base::ByteVec four_pages() {
  const std::string pages[] = {
      "/MediaBox [0 0 612 792] /CropBox [10.126 20.454 600 780]",
      "/MediaBox [0 0 400 600] /Rotate 90",
      "/MediaBox [0 0 842 595]",
      "/MediaBox [0 0 300 300]",
  };
  std::string objects = testkit::obj(1, "<< /Type /Catalog /Pages 2 0 R >>") +
                        testkit::obj(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R 6 0 R] /Count 4 >>");
  for (int i = 0; i < 4; ++i) objects += testkit::obj(3 + i, "<< /Type /Page /Parent 2 0 R " + pages[i] + " >>");
  return testkit::pdf(objects)->to_vec();
}

// The dialog on its own, around the program's services.
class PageBoxesDialogFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(h_.open("four.pdf", std::make_shared<const base::ReadOnlyBytes>(four_pages())));
    settle();
  }
  void settle() { h_.settle(); }
  void send(const shell::Batch& events) { h_.send(events); }
  const engine::Document& document() { return *h_.engine().document(*h_.active()); }
  std::vector<PageBoxes> boxes() { return document().page_boxes().value(); }
  pageboxes::PageBoxesState& state() { return dialog_->state(); }
  bool dialog_open() { return h_.dialog() == DialogKind::PageBoxes; }
  void click(const std::string& role, const std::string& label) {
    const std::optional<a11y::NodeId> id = enabled_widget(h_.tree(), role, label);
    ASSERT_TRUE(id) << label;
    send({shell::WidgetAction{shell::WidgetActionKind::Click, *id}});
  }
  void open_dialog() {
    ASSERT_TRUE(h_.run("page.boxes").ok());
    settle();
    ASSERT_TRUE(dialog_open());
  }
  void go_to_page(std::uint64_t page) { canvas::go_to_page(*h_.active_view(), page, document().view().pages.size()); }

  test::UnitHarness h_;
  PageBoxesDialog* dialog_ = h_.add<PageBoxesDialog>();
};

TEST_F(PageBoxesDialogFlow, OkSetsTheCropBoxOfARangeInOneUndoStep) {
  const std::vector<PageBoxes> before = boxes();
  open_dialog();
  state().unit = Unit::Pt;
  state().margins = {10, 20, 30, 40};
  click("RadioButton", "From");
  EXPECT_EQ(state().pages, (pageboxes::PageChoice{PageRange{1, 4}}));
  state().pages = PageRange{2, 3};
  settle();
  click("Button", "OK");
  EXPECT_FALSE(dialog_open());
  const std::vector<PageBoxes> after = boxes();
  EXPECT_EQ(after[0], before[0]);
  EXPECT_EQ(after[1].crop, (cos::Rect{10, 20, 370, 560}));  // the turned page in its own user space
  EXPECT_EQ(after[2].crop, (cos::Rect{10, 20, 812, 555}));
  EXPECT_EQ(after[3], before[3]);
  EXPECT_EQ(after[1].media, before[1].media);
  EXPECT_EQ(document().undo_label(), "Set page boxes");
  ASSERT_TRUE(h_.engine().undo(*h_.active()).ok());
  EXPECT_EQ(boxes(), before);
  EXPECT_FALSE(document().undo_label());
}

TEST_F(PageBoxesDialogFlow, TheMediaBoxShrinksOnEveryPage) {
  const std::vector<PageBoxes> before = boxes();
  open_dialog();
  state().kind = BoxKind::MediaBox;
  settle();
  EXPECT_EQ(state().margins, (std::array<double, 4>{}));  // the media box is its own distance
  state().margins = {5, 5, 5, 5};
  settle();
  click("Button", "OK");
  const std::vector<PageBoxes> after = boxes();
  for (std::size_t page = 0; page < after.size(); ++page) {
    const cos::Rect& m = before[page].media;
    EXPECT_EQ(after[page].media, (cos::Rect{m.x0 + 5, m.y0 + 5, m.x1 - 5, m.y1 - 5})) << page;
  }
  EXPECT_EQ(document().undo_label(), "Set page boxes");
}

TEST_F(PageBoxesDialogFlow, OpeningLoadsTheCurrentPagesMarginsAndShowsItsPreview) {
  open_dialog();
  const std::array<double, 4> loaded = state().margins;
  EXPECT_NEAR(loaded[pageboxes::kLeft], 10.13, 1e-9);
  EXPECT_NEAR(loaded[pageboxes::kBottom], 20.45, 1e-9);
  EXPECT_NEAR(loaded[pageboxes::kRight], 12, 1e-9);
  EXPECT_NEAR(loaded[pageboxes::kTop], 12, 1e-9);
  EXPECT_TRUE(enabled_widget(h_.tree(), "RadioButton", "Current page (1)"));
  // The preview names the page and draws it 180 points high (the canvas
  // shows the page under the same name, much larger).
  std::optional<std::array<float, 4>> picture;
  for (const auto& [id, node] : h_.tree().nodes) {
    if (node.role == "Image" && node.label == "Page 1" && node.rect && (*node.rect)[3] - (*node.rect)[1] < 200) {
      picture = node.rect;
    }
  }
  ASSERT_TRUE(picture);
  EXPECT_NEAR((*picture)[2] - (*picture)[0], 139.09, 0.05);
  EXPECT_NEAR((*picture)[3] - (*picture)[1], 180, 0.05);

  // The fields show the loaded margins in inches.
  state().unit = Unit::In;
  settle();
  bool top = false;
  for (const auto& [id, node] : h_.tree().nodes) {
    if (node.role == "NumberInput" && node.label == "Top") top = node.value == "0.167 in";
  }
  EXPECT_TRUE(top);

  // Closed and opened again on the next page, whose crop box is its media box.
  click("Button", "Cancel");
  go_to_page(1);
  open_dialog();
  EXPECT_EQ(state().margins, (std::array<double, 4>{}));
  EXPECT_TRUE(enabled_widget(h_.tree(), "RadioButton", "Current page (2)"));
}

TEST_F(PageBoxesDialogFlow, AMarginFieldDragsInTheUnitsStepsStopsAtZeroAndTakesWhatIsTyped) {
  open_dialog();
  state().unit = Unit::In;
  settle();
  const auto field = [&](const std::string& label) {
    std::optional<std::array<float, 2>> centre;
    for (const auto& [id, node] : h_.tree().nodes) {
      if (node.role == "NumberInput" && node.label == label && node.rect) {
        centre = std::array<float, 2>{((*node.rect)[0] + (*node.rect)[2]) / 2, ((*node.rect)[1] + (*node.rect)[3]) / 2};
      }
    }
    return centre;
  };
  const std::optional<std::array<float, 2>> top = field("Top");
  ASSERT_TRUE(top);
  // 60 points to the right at 0.01 inch a point, less the few points
  // before a drag begins.
  h_.drag(*top, {(*top)[0] + 60, (*top)[1]});
  const double dragged = state().margins[pageboxes::kTop] - 12;
  EXPECT_GT(dragged, 0.5 * 72 * 0.01 * 50);
  EXPECT_LE(dragged, 72 * 0.01 * 60 + 1e-6);
  // Far to the left it stops at nothing. (Later than a double click, which
  // would start typing instead.)
  h_.advance(1);
  h_.drag(*top, {(*top)[0] - 400, (*top)[1]});
  EXPECT_EQ(state().margins[pageboxes::kTop], 0);

  // In points a drag moves half a point a point.
  state().unit = Unit::Pt;
  settle();
  const std::optional<std::array<float, 2>> left = field("Left");
  ASSERT_TRUE(left);
  const double before = state().margins[pageboxes::kLeft];
  h_.advance(1);
  h_.drag(*left, {(*left)[0] + 40, (*left)[1]});
  EXPECT_GT(state().margins[pageboxes::kLeft] - before, 0.5 * 30);
  EXPECT_LE(state().margins[pageboxes::kLeft] - before, 0.5 * 40 + 1e-6);

  // Typed after a double click: 20000 points stop at 10000.
  const std::optional<std::array<float, 2>> bottom = field("Bottom");
  ASSERT_TRUE(bottom);
  h_.advance(1);
  send({shell::PointerMoved{(*bottom)[0], (*bottom)[1]}});
  for (int click = 0; click < 2; ++click) {
    send({shell::PointerButtonEvent{(*bottom)[0], (*bottom)[1], shell::PointerButton::Primary, true, {}}});
    send({shell::PointerButtonEvent{(*bottom)[0], (*bottom)[1], shell::PointerButton::Primary, false, {}}});
  }
  send({shell::KeyEvent{shell::Key::A, true, false, {.ctrl = true}}});
  send({shell::KeyEvent{shell::Key::A, false, false, {.ctrl = true}}});
  send({shell::TextEvent{"20000"}});
  send({shell::KeyEvent{shell::Key::Enter, true, false, {}}});
  send({shell::KeyEvent{shell::Key::Enter, false, false, {}}});
  EXPECT_EQ(state().margins[pageboxes::kBottom], 10000);
}

TEST_F(PageBoxesDialogFlow, CancelAndARangePastTheLastPageChangeNothing) {
  const std::vector<PageBoxes> before = boxes();
  const std::uint64_t revision = document().revision();
  open_dialog();
  state().margins = {50, 50, 50, 50};
  settle();
  click("Button", "Cancel");
  EXPECT_FALSE(dialog_open());
  EXPECT_EQ(boxes(), before);
  EXPECT_EQ(document().revision(), revision);

  // Opened again on the same page, it starts from the document's box, not
  // from what was cancelled. A range kept from a longer document:
  open_dialog();
  EXPECT_NEAR(state().margins[pageboxes::kLeft], 10.13, 1e-9);
  state().margins = {5, 5, 5, 5};
  state().pages = PageRange{3, 9};
  settle();
  click("Button", "OK");
  EXPECT_FALSE(dialog_open());
  ASSERT_TRUE(h_.notice());
  EXPECT_EQ(h_.notice()->text, "Set page boxes failed: page 5 does not exist");
  EXPECT_EQ(boxes(), before);
  EXPECT_EQ(document().revision(), revision);
  EXPECT_FALSE(document().undo_label());
}

TEST_F(PageBoxesDialogFlow, ADocumentWhosePagesMayNotChangeNeverOpensIt) {
  const engine::FileBytes locked = test::locked_pdf();
  ASSERT_TRUE(locked);
  ASSERT_TRUE(h_.open("locked.pdf", locked));
  settle();
  ASSERT_FALSE(document().can_change_pages());
  EXPECT_FALSE(h_.commands().enabled(h_.ctx(), "page.boxes"));
  EXPECT_FALSE(h_.run("page.boxes").ok());
  // Asked for another way, it closes on its first frame and nothing changes.
  const std::uint64_t revision = document().revision();
  h_.ask(OpenPageBoxes{});
  settle();
  EXPECT_FALSE(dialog_open());
  dialog_->confirmed(h_.ctx());
  EXPECT_EQ(document().revision(), revision);
}

// The dialog in the whole program, opened by the crop tool.
class PageBoxesFlow : public test::AppWindowFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::open_pdf_bytes(app_, "four.pdf", std::nullopt,
                                     std::make_shared<const base::ReadOnlyBytes>(four_pages()), std::nullopt)
                    .ok());
    settle();
  }
  const engine::Document& document() { return *app_.engine().document(app_.active_view()->id); }
  std::vector<PageBoxes> boxes() { return document().page_boxes().value(); }
  pageboxes::PageBoxesState& state() { return app_.unit<PageBoxesDialog>().state(); }
  bool dialog_open() { return app_.dialog() == Dialog{DialogKind::PageBoxes}; }
  void click(const std::string& role, const std::string& label) {
    const std::optional<a11y::NodeId> id = enabled_widget(app_, role, label);
    ASSERT_TRUE(id) << label;
    send({shell::WidgetAction{shell::WidgetActionKind::Click, *id}});
  }
};

TEST_F(PageBoxesFlow, TheCropToolsDoubleClickOpensItOnThatPage) {
  ASSERT_TRUE(app_.run_command("view.fit_one_page").ok());
  test::go_to_page(app_, 2);
  settle();
  ASSERT_TRUE(app_.run_command("page.crop").ok());
  settle();
  const DocView& view = *app_.active_view();
  std::optional<canvas::Rect> third;
  for (const auto& [page, placement] : view.placements) {
    if (page == 2) third = placement.rect;
  }
  ASSERT_TRUE(third);
  const float x = ((*third)[0] + (*third)[2]) / 2, y = ((*third)[1] + (*third)[3]) / 2;
  send({shell::PointerMoved{x, y}});
  for (int click = 0; click < 2; ++click) {
    send({shell::PointerButtonEvent{x, y, shell::PointerButton::Primary, true, {}}});
    send({shell::PointerButtonEvent{x, y, shell::PointerButton::Primary, false, {}}});
  }
  ASSERT_TRUE(dialog_open());
  EXPECT_EQ(app_.active_view()->canvas.current_page, 2u);
  EXPECT_EQ(state().loaded_for, (pageboxes::LoadedFor{2, BoxKind::CropBox}));
  EXPECT_TRUE(enabled_widget(app_, "RadioButton", "Current page (3)"));
  click("RadioButton", "Current page (3)");
  state().margins = {0, 0, 421, 0};
  settle();
  click("Button", "OK");
  EXPECT_EQ(boxes()[2].crop, (cos::Rect{0, 0, 421, 595}));
  EXPECT_EQ(boxes()[1].crop, (cos::Rect{0, 0, 400, 600}));
  EXPECT_EQ(document().undo_label(), "Set page boxes");
}

}  // namespace
}  // namespace vl::desktop

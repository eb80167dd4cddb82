// The group selection's own steps: which object a point hits, what a
// selection rectangle catches and when it is too small or would make too
// many, Shift-click toggles up to the limit, how far a drag must go to be
// a move, finding the objects again after a move, and the sentences for
// the engine's refusals.
#include "desktop/models/object_selection.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vl::desktop {
namespace {

using edit::objects::ObjectKind;

PageObject object(ObjectKind kind, std::size_t index, edit::objects::Rect rect,
                  std::optional<std::string> text = std::nullopt) {
  const char* label = kind == ObjectKind::Text ? "text" : "image";
  return PageObject{std::move(text), ObjectRef{kind, index}, label, rect};
}

// Screen rectangles stand for the objects' own here: the steps only
// compare the two lists place by place.
canvas::Rect screen(const PageObject& o) {
  return {static_cast<float>(o.rect[0]), static_cast<float>(o.rect[1]), static_cast<float>(o.rect[2]),
          static_cast<float>(o.rect[3])};
}

std::vector<canvas::Rect> screens(const std::vector<PageObject>& objects) {
  std::vector<canvas::Rect> out;
  for (const PageObject& o : objects) out.push_back(screen(o));
  return out;
}

std::vector<std::size_t> indexes(const std::vector<PageObject>& objects) {
  std::vector<std::size_t> out;
  for (const PageObject& o : objects) out.push_back(o.reference.index);
  return out;
}

// Three text objects in a row, 10 apart, and an image under the middle one.
const std::vector<PageObject> kRow = {
    object(ObjectKind::Text, 0, {100, 100, 150, 120}, "one"),
    object(ObjectKind::Text, 1, {160, 100, 210, 120}, "two"),
    object(ObjectKind::Text, 2, {220, 100, 270, 120}, "three"),
    object(ObjectKind::Image, 0, {150, 90, 230, 130}),
};

TEST(ObjectSelectionModel, APointHitsAddedItemsThenTextThenImages) {
  std::vector<PageObject> listed = kRow;
  listed.insert(listed.begin(), object(ObjectKind::Added, 0, {200, 110, 300, 140}));
  const std::vector<canvas::Rect> rects = screens(listed);
  const struct {
    std::array<float, 2> point;
    std::optional<std::size_t> hit;  // position in the list
  } rows[] = {
      {{120, 110}, 1},            // inside one
      {{152, 110}, 1},            // 2 outside one's right edge, over the image: text first
      {{155, 110}, 4},            // between one and two: the image below them
      {{205, 115}, 0},            // the added item wins over text two, drawn under it
      {{275, 120}, 0},            // the added item alone
      {{272, 95}, std::nullopt},  // 2 right of three, 3 above it
      {{400, 400}, std::nullopt},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(object_ui::object_at(listed, rects, row.point), row.hit) << row.point[0] << "," << row.point[1];
  }
  // Within a kind, the later one listed wins.
  const std::vector<PageObject> stacked = {object(ObjectKind::Image, 0, {0, 0, 50, 50}),
                                           object(ObjectKind::Image, 1, {10, 10, 60, 60})};
  EXPECT_EQ(object_ui::object_at(stacked, screens(stacked), {20, 20}), 1u);
}

TEST(ObjectSelectionModel, WhatASelectionRectangleCatches) {
  const struct {
    const char* what;
    std::vector<std::size_t> before;  // places in kRow already selected
    canvas::Rect marquee;
    std::vector<std::size_t> after;  // object indexes, in order
  } rows[] = {
      {"all four", {}, {90, 80, 280, 140}, {0, 1, 2, 0}},
      {"touching edges count", {}, {270, 80, 300, 100}, {2}},
      {"only the image's strip", {}, {152, 85, 158, 132}, {0}},
      {"empty space", {}, {300, 300, 400, 400}, {}},
      {"exactly 3 wide catches nothing", {}, {150, 80, 153, 140}, {}},
      {"3.01 wide catches", {}, {150, 80, 153.01f, 140}, {0, 0}},
      {"3 tall catches nothing", {}, {90, 100, 280, 103}, {}},
      {"added after the selection, no twice", {2, 0}, {90, 80, 200, 140}, {2, 0, 1, 0}},
  };
  for (const auto& row : rows) {
    std::vector<PageObject> selection;
    for (const std::size_t at : row.before) selection.push_back(kRow[at]);
    EXPECT_TRUE(object_ui::add_caught(selection, kRow, screens(kRow), row.marquee)) << row.what;
    EXPECT_EQ(indexes(selection), row.after) << row.what;
  }
  // Clipped to the page before it is measured.
  EXPECT_EQ(object_ui::marquee_rect({50, 200}, {10, 300}, {20, 0, 500, 250}), (canvas::Rect{20, 200, 50, 250}));
}

TEST(ObjectSelectionModel, AtMostAThousand) {
  std::vector<PageObject> many;
  for (std::size_t i = 0; i < 1001; ++i) {
    const double x = static_cast<double>(i % 40) * 15, y = static_cast<double>(i / 40) * 30;
    many.push_back(object(ObjectKind::Image, i, {x, y, x + 10, y + 10}));
  }
  const canvas::Rect everything{-1, -1, 1000, 1000};
  const struct {
    std::size_t listed;
    std::size_t before;
    bool fits;
    std::size_t after;
  } rows[] = {
      {1000, 0, true, 1000},  // exactly the limit
      {1001, 0, false, 0},    // one more: the selection as it was
      {1001, 1, false, 1},    // an additive rectangle keeps the old one
      {1000, 1, true, 1000},  // the one already selected is not counted twice
  };
  for (const auto& row : rows) {
    const std::vector<PageObject> listed(many.begin(), many.begin() + static_cast<std::ptrdiff_t>(row.listed));
    std::vector<PageObject> selection(many.begin(), many.begin() + static_cast<std::ptrdiff_t>(row.before));
    EXPECT_EQ(object_ui::add_caught(selection, listed, screens(listed), everything), row.fits) << row.listed;
    EXPECT_EQ(selection.size(), row.after) << row.listed;
  }

  // Shift-clicks: in, out, and refused at the limit.
  std::vector<PageObject> selection;
  EXPECT_EQ(object_ui::toggle(selection, many[5]), object_ui::Toggle::Added);
  EXPECT_EQ(object_ui::toggle(selection, many[6]), object_ui::Toggle::Added);
  EXPECT_EQ(object_ui::toggle(selection, many[5]), object_ui::Toggle::Removed);
  EXPECT_EQ(indexes(selection), (std::vector<std::size_t>{6}));
  selection.assign(many.begin(), many.begin() + 1000);
  EXPECT_EQ(object_ui::toggle(selection, many[1000]), object_ui::Toggle::Full);
  EXPECT_EQ(selection.size(), 1000u);
  EXPECT_EQ(object_ui::toggle(selection, many[0]), object_ui::Toggle::Removed);
  EXPECT_EQ(object_ui::kTooMany, "Select at most 1000 objects at a time.");
}

TEST(ObjectSelectionModel, AMoveMustTravelMoreThanThree) {
  const struct {
    std::array<float, 2> to;
    bool moves;
  } rows[] = {{{3, 0}, false}, {{3.01f, 0}, true}, {{0, -3}, false}, {{2.2f, 2.2f}, true}, {{0, 0}, false}};
  for (const auto& row : rows) {
    EXPECT_EQ(object_ui::travelled(ObjectDrag{{0, 0}, row.to, false, false}), row.moves)
        << row.to[0] << "," << row.to[1];
  }
}

TEST(ObjectSelectionModel, ObjectsAreFoundAgainWhereTheMovePutThem) {
  const std::vector<PageObject> before = {kRow[0], kRow[3]};
  const std::vector<PageObject> expected = object_ui::shifted(before, 10, -5);
  EXPECT_EQ(expected[0].rect, (edit::objects::Rect{110, 95, 160, 115}));
  const engine::MoveObjects edit = object_ui::move_edit(before, 2, 10, -5);
  EXPECT_EQ(edit.objects, (std::vector<ObjectRef>{kRow[0].reference, kRow[3].reference}));
  EXPECT_EQ(edit.page, 2u);

  // The page listed afresh: renumbered, and a little off.
  std::vector<PageObject> listed = {object(ObjectKind::Image, 4, {160.005, 85, 240, 125}),
                                    object(ObjectKind::Text, 7, {110, 95.009, 160, 115}, "one"),
                                    object(ObjectKind::Text, 8, {300, 95, 350, 115}, "one")};
  const std::optional<std::vector<PageObject>> found = object_ui::find_moved(listed, expected);
  ASSERT_TRUE(found);
  EXPECT_EQ(indexes(*found), (std::vector<std::size_t>{7, 4}));

  const struct {
    const char* what;
    std::vector<PageObject> listed;
  } misses[] = {
      {"0.01 off", {object(ObjectKind::Text, 7, {110.01, 95, 160, 115}, "one"), listed[0]}},
      {"other text", {object(ObjectKind::Text, 7, {110, 95, 160, 115}, "One"), listed[0]}},
      {"text lost", {object(ObjectKind::Text, 7, {110, 95, 160, 115}), listed[0]}},
      {"two alike", {listed[1], object(ObjectKind::Text, 9, {110, 95, 160, 115}, "one"), listed[0]}},
      {"gone", {listed[1]}},
  };
  for (const auto& miss : misses) EXPECT_FALSE(object_ui::find_moved(miss.listed, expected)) << miss.what;
  // One object found for two expected alike.
  EXPECT_FALSE(object_ui::find_moved(std::vector{listed[1]}, std::vector{expected[0], expected[0]}));
}

TEST(ObjectSelectionModel, ClearKeepsTheListingsAndSuspensionEndsTheDrag) {
  ObjectSelection state;
  state.page = 1;
  state.objects = {kRow[0]};
  state.drag = ObjectDrag{{0, 0}, {5, 5}, true, false};
  state.moved = state.objects;
  state.blocked_page = 1;
  state.revision = 4;
  state.message = "kept";
  state.page_objects[1] = PageListing{{kRow[0]}, std::nullopt};
  object_ui::clear(state);
  EXPECT_FALSE(state.page || state.drag || state.moved || state.blocked_page);
  EXPECT_TRUE(state.objects.empty());
  EXPECT_EQ(state.revision, 4u);
  EXPECT_EQ(state.message, "kept");
  EXPECT_EQ(state.page_objects.size(), 1u);

  state.drag = ObjectDrag{};
  state.blocked_page = 0;
  object_ui::set_suspended(state, false);
  EXPECT_TRUE(state.drag && state.blocked_page);
  object_ui::set_suspended(state, true);
  EXPECT_TRUE(state.suspended);
  EXPECT_FALSE(state.drag || state.blocked_page);
}

TEST(ObjectSelectionModel, RefusalsOfTheMoveReadAsTheWindowSaysThem) {
  const struct {
    const char* engine;
    const char* shown;
  } rows[] = {
      {"vertical text cannot be moved in a group", "Vertical text cannot be moved with this selection."},
      {"text used as a clipping path cannot be moved in a group",
       "Text used as a clipping path cannot be moved with this selection."},
      {"Vertical text cannot be moved in a group",
       "These objects could not be moved. Select them again and try a smaller move."},
      {"the object move is too large", "These objects could not be moved. Select them again and try a smaller move."},
  };
  for (const auto& row : rows) EXPECT_EQ(move_error_message(row.engine), row.shown) << row.engine;
}

}  // namespace
}  // namespace vl::desktop

// What the Set Page Boxes dialog keeps between uses and the pure rules
// behind it: one kind of box set by its distances in from the media box,
// shown in points, inches or millimetres, for all pages, the current page
// or a range, with the little picture of the current page.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "cos/rect.hpp"
#include "engine/edit.hpp"
#include "organize/boxes.hpp"

namespace vl::desktop::pageboxes {

using organize::boxes::BoxKind;

enum class Unit : std::uint8_t { Pt, In, Mm };

// Shown value = points × factor.
double unit_factor(Unit unit);
std::string_view unit_name(Unit unit);  // "pt", "in", "mm"

struct AllPages {
  bool operator==(const AllPages&) const = default;
};
struct CurrentPage {
  bool operator==(const CurrentPage&) const = default;
};
// 1-based page numbers, from <= to.
struct PageRange {
  std::uint64_t from = 1;
  std::uint64_t to = 1;
  bool operator==(const PageRange&) const = default;
};
using PageChoice = std::variant<AllPages, CurrentPage, PageRange>;

// The page (0-based) and box the margins were loaded from.
struct LoadedFor {
  std::uint64_t page = 0;
  BoxKind kind = BoxKind::CropBox;
  bool operator==(const LoadedFor&) const = default;
};

enum Side : std::size_t { kLeft = 0, kBottom = 1, kRight = 2, kTop = 3 };

struct PageBoxesState {
  BoxKind kind = BoxKind::CropBox;
  Unit unit = Unit::In;
  // Points in from the media box's left, bottom, right and top; never negative.
  std::array<double, 4> margins{};
  PageChoice pages = AllPages{};
  std::optional<LoadedFor> loaded_for;
};

// The box list in the order it is offered, and where a kind stands in it
// (the crop box's place for a kind not listed).
std::span<const BoxKind> listed_kinds();
std::size_t listed_index(BoxKind kind);

// A margin field's bounds and steps in the shown unit.
inline constexpr double kMaxShown = 10000;
inline constexpr int kShownDecimals = 3;
double drag_speed(Unit unit);

double shown_margin(double points, Unit unit);
// What the user typed or dragged to, held to the field's bounds, in points.
double margin_from_shown(double shown, Unit unit);

// The distances of the box from the media box, each raised to 0 and
// rounded to 0.01 point; all zero for the media box itself.
std::array<double, 4> margins_of(const organize::boxes::PageBoxes& boxes, BoxKind kind);
// Reloads the margins from the current page's boxes when the page or the
// kind is not the one they were loaded for; without the page's boxes
// nothing is loaded.
void reload(PageBoxesState& state, std::uint64_t current_page, const organize::boxes::PageBoxes* boxes);

// The range fields: the stored range, else 1 and the page count.
PageRange shown_range(const PageChoice& choice, std::uint64_t page_count);
// Either field changed: the two numbers in order.
PageRange range_of(std::uint64_t a, std::uint64_t b);

// The 0-based pages of the choice. A range reaching past the last page
// (one stored for a longer document) ends at the first page that does not
// exist, so that the engine refuses it by that page's number without a
// list as long as the stored range.
std::vector<std::uint64_t> chosen_pages(const PageChoice& choice, std::uint64_t current_page, std::uint64_t page_count);
// The "Set page boxes" edit of the state on the chosen pages.
engine::Edit build_edit(const PageBoxesState& state, std::uint64_t current_page, std::uint64_t page_count);

// The preview in a square area of kPreviewSide points (scaled as the
// interface is): the page drawn kPreviewPage points on its longer side
// (each side counted at least 1 point), centred; the box moved in by the
// margins, none while it is empty. Screen rectangles x0, y0, x1, y1, y down.
inline constexpr float kPreviewSide = 200;
inline constexpr float kPreviewPage = 180;
struct Preview {
  std::array<float, 4> page{};
  std::optional<std::array<float, 4>> box;
};
Preview preview(const std::array<float, 4>& area, const cos::Rect& media, const std::array<double, 4>& margins);

}  // namespace vl::desktop::pageboxes

/*
 * Converts between a page's boxes, margins in points and the values shown in the chosen unit, and
 * turns the finished state into an engine edit. Margins enter the state through reload or through
 * margin_from_shown and stay in points, so the unit affects only what is shown and typed. The
 * functions keep no state of their own; only reload changes the one it is given. Page numbers are
 * 1-based in a PageRange and 0-based everywhere else.
 */
#include "page_boxes.hpp"

#include <algorithm>
#include <cmath>

#include "base/overloaded.hpp"

namespace vl::desktop::pageboxes {
namespace {

// The order here is the order offered, and listed_index returns positions in it, so both follow
// when it is rearranged.
constexpr BoxKind kListed[] = {BoxKind::CropBox, BoxKind::TrimBox, BoxKind::BleedBox, BoxKind::ArtBox,
                               BoxKind::MediaBox};

const cos::Rect& box_of(const organize::boxes::PageBoxes& boxes, BoxKind kind) {
  switch (kind) {
    case BoxKind::MediaBox: return boxes.media;
    case BoxKind::CropBox: return boxes.crop;
    case BoxKind::BleedBox: return boxes.bleed;
    case BoxKind::TrimBox: return boxes.trim;
    case BoxKind::ArtBox: return boxes.art;
  }
  return boxes.crop;
}

// A box reaching outside the media box gives a negative distance, which becomes 0; 36.004 becomes
// 36.
double hundredths(double points) { return std::round(std::max(points, 0.0) * 100) / 100; }

}  // namespace

double unit_factor(Unit unit) {
  switch (unit) {
    case Unit::Pt: return 1;
    case Unit::In: return 1.0 / 72;
    case Unit::Mm: return 25.4 / 72;
  }
  return 1;
}

std::string_view unit_name(Unit unit) {
  switch (unit) {
    case Unit::Pt: return "pt";
    case Unit::In: return "in";
    case Unit::Mm: return "mm";
  }
  return "pt";
}

std::span<const BoxKind> listed_kinds() { return kListed; }

std::size_t listed_index(BoxKind kind) {
  const auto* found = std::find(std::begin(kListed), std::end(kListed), kind);
  return found == std::end(kListed) ? 0 : static_cast<std::size_t>(found - std::begin(kListed));
}

double drag_speed(Unit unit) { return unit == Unit::In ? 0.01 : 0.5; }

double shown_margin(double points, Unit unit) { return points * unit_factor(unit); }

// Typing 0.5 in inches gives 0.5 / (1/72) = 36 points. The upper bound applies to the shown
// number, so the largest margin in points depends on the unit.
double margin_from_shown(double shown, Unit unit) {
  // NaN falls to 0 as well: a margin is never negative nor unknown.
  const double held = std::isnan(shown) ? 0 : std::clamp(shown, 0.0, kMaxShown);
  return std::max(held / unit_factor(unit), 0.0);
}

std::array<double, 4> margins_of(const organize::boxes::PageBoxes& boxes, BoxKind kind) {
  if (kind == BoxKind::MediaBox) return {};
  const cos::Rect& m = boxes.media;
  const cos::Rect& b = box_of(boxes, kind);
  // Left and bottom are measured from the low edges, right and top from the high ones, in the
  // index order of Side.
  return {hundredths(b.x0 - m.x0), hundredths(b.y0 - m.y0), hundredths(m.x1 - b.x1), hundredths(m.y1 - b.y1)};
}

void reload(PageBoxesState& state, std::uint64_t current_page, const organize::boxes::PageBoxes* boxes) {
  const LoadedFor wanted{current_page, state.kind};
  // Leaving early for the same page and kind keeps what the user has typed from being overwritten
  // on the next call. Without boxes loaded_for stays as it was, so a later call tries again.
  if (!boxes || state.loaded_for == wanted) return;
  state.margins = margins_of(*boxes, state.kind);
  state.loaded_for = wanted;
}

PageRange shown_range(const PageChoice& choice, std::uint64_t page_count) {
  if (const auto* range = std::get_if<PageRange>(&choice)) return *range;
  return {1, std::max<std::uint64_t>(page_count, 1)};
}

PageRange range_of(std::uint64_t a, std::uint64_t b) { return {std::min(a, b), std::max(a, b)}; }

std::vector<std::uint64_t> chosen_pages(const PageChoice& choice, std::uint64_t current_page,
                                        std::uint64_t page_count) {
  std::vector<std::uint64_t> pages;
  std::visit(base::Overloaded{
                 [&](const AllPages&) {
                   for (std::uint64_t page = 0; page < page_count; ++page) pages.push_back(page);
                 },
                 [&](const CurrentPage&) {
                   // A current page past the end falls back to the last page; with no pages at all
                   // this gives page 0.
                   pages.push_back(std::min(current_page, std::max<std::uint64_t>(page_count, 1) - 1));
                 },
                 [&](const PageRange& range) {
                   const std::uint64_t first = std::max<std::uint64_t>(range.from, 1) - 1;
                   const std::uint64_t last = std::max(range.to, first + 1) - 1;
                   // At most the first page that does not exist.
                   const std::uint64_t stop = std::min(last, std::max(first, page_count));
                   for (std::uint64_t page = first; page <= stop; ++page) pages.push_back(page);
                 },
             },
             choice);
  return pages;
}

engine::Edit build_edit(const PageBoxesState& state, std::uint64_t current_page, std::uint64_t page_count) {
  const std::array<double, 4>& m = state.margins;
  return engine::SetPageBoxes{state.kind, organize::boxes::BoxChange::Margins{m[kLeft], m[kBottom], m[kRight], m[kTop]},
                              chosen_pages(state.pages, current_page, page_count), false};
}

Preview preview(const std::array<float, 4>& area, const cos::Rect& media, const std::array<double, 4>& margins) {
  const double w = std::max(media.x1 - media.x0, 1.0);
  const double h = std::max(media.y1 - media.y0, 1.0);
  // The area already carries the interface scale, so only the ratio 180/200 is applied. For a 612
  // by 792 page in an area 200 wide, the scale is 180 / 792, about 0.227, and the page is drawn
  // about 139 by 180.
  const double scale = (area[2] - area[0]) * (kPreviewPage / kPreviewSide) / std::max(w, h);
  const double cx = (area[0] + area[2]) / 2.0;
  const double cy = (area[1] + area[3]) / 2.0;
  const auto f = [](double v) { return static_cast<float>(v); };
  Preview out;
  out.page = {f(cx - w * scale / 2), f(cy - h * scale / 2), f(cx + w * scale / 2), f(cy + h * scale / 2)};
  const std::array<float, 4>& p = out.page;
  // Screen y runs down, so the top margin moves the smaller y and the bottom margin the larger
  // one.
  const std::array<float, 4> box{p[0] + f(margins[kLeft] * scale), p[1] + f(margins[kTop] * scale),
                                 p[2] - f(margins[kRight] * scale), p[3] - f(margins[kBottom] * scale)};
  if (box[0] < box[2] && box[1] < box[3]) out.box = box;
  return out;
}

}  // namespace vl::desktop::pageboxes

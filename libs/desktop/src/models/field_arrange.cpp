/*
 * Moves or resizes a group of selected form widgets and returns the result as a single edit. The
 * keys are first looked up in the current fields, then new rectangles are computed from the old
 * ones, and only those that really changed go into the batch. For aligning and size matching the
 * primary widget is the fixed reference; for distributing it is one item among the others and may
 * move too. Nothing is returned when there is nothing to do.
 */
#include "desktop/models/field_arrange.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace vl::desktop::prepare {
namespace {

using Box = std::array<double, 4>;  // x0 y0 x1 y1, PDF space (y up)

struct Item {
  WidgetKey key;
  Box before{};
  Box after{};
};

double width(const Box& b) { return b[2] - b[0]; }
double height(const Box& b) { return b[3] - b[1]; }

// PDF y grows upwards, so index 3 is the top edge and index 1 the bottom. Aligning keeps the box's
// own size and changes one axis only.
Box aligned(const Box& b, const Box& to, ArrangeOp op) {
  const double w = width(b), h = height(b);
  switch (op) {
    case ArrangeOp::Left: return {to[0], b[1], to[0] + w, b[3]};
    case ArrangeOp::Right: return {to[2] - w, b[1], to[2], b[3]};
    case ArrangeOp::Top: return {b[0], to[3] - h, b[2], to[3]};
    case ArrangeOp::Bottom: return {b[0], to[1], b[2], to[1] + h};
    case ArrangeOp::CentreHorizontally: {
      const double cx = (to[0] + to[2]) / 2;
      return {cx - w / 2, b[1], cx + w / 2, b[3]};
    }
    case ArrangeOp::CentreVertically: {
      const double cy = (to[1] + to[3]) / 2;
      return {b[0], cy - h / 2, b[2], cy + h / 2};
    }
    // The top-left corner stays, as on the screen.
    case ArrangeOp::MatchWidth: return {b[0], b[1], b[0] + width(to), b[3]};
    // Height grows or shrinks at the bottom: {10, 100, 60, 120} matched to a height of 30 becomes
    // {10, 90, 60, 120}.
    case ArrangeOp::MatchHeight: return {b[0], b[3] - height(to), b[2], b[3]};
    case ArrangeOp::MatchBoth: return {b[0], b[3] - height(to), b[0] + width(to), b[3]};
    default: return b;
  }
}

// Equal gaps between the items, the outer edges of the first and last kept.
void distribute(std::vector<Item>& items, bool horizontal) {
  if (horizontal) {
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.before[0] < b.before[0]; });
  } else {
    // Vertically the order runs from the highest top edge down, which is why the cursor below is
    // decreased.
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.before[3] > b.before[3]; });
  }
  const auto extent = [horizontal](const Box& b) { return horizontal ? width(b) : height(b); };
  double sizes = 0;
  for (const Item& item : items) sizes += extent(item.before);
  const double span =
      horizontal ? items.back().before[2] - items.front().before[0] : items.front().before[3] - items.back().before[1];
  // Left edges 0, 15 and 90 with widths 10, 20 and 10 span 100, so the gap is (100 - 40) / 2 = 30
  // and the middle item moves to 40. The gap is negative when the items don't fit, and they then
  // overlap evenly. The caller passes at least three items, so the divisor is never zero.
  const double gap = (span - sizes) / static_cast<double>(items.size() - 1);
  double cursor = horizontal ? items.front().before[0] : items.front().before[3];
  for (Item& item : items) {
    const Box& b = item.before;
    const double size = extent(b);
    item.after = horizontal ? Box{cursor, b[1], cursor + size, b[3]} : Box{b[0], cursor - size, b[2], cursor};
    cursor += horizontal ? size + gap : -(size + gap);
  }
}

}  // namespace

// The table is indexed by the operation's number, so its order must follow ArrangeOp.
std::string_view menu_label(ArrangeOp op) {
  static constexpr std::string_view kLabels[] = {
      "Left",       "Right", "Top",    "Bottom", "Center horizontally", "Center vertically", "Horizontally",
      "Vertically", "Width", "Height", "Both"};
  return kLabels[static_cast<std::size_t>(op)];
}

// Relies on ArrangeOp listing the aligning operations first, then distributing, then matching.
std::string_view group_label(ArrangeOp op) {
  if (op <= ArrangeOp::CentreVertically) return "Align fields";
  if (op <= ArrangeOp::DistributeVertically) return "Distribute fields";
  return "Match field sizes";
}

std::optional<engine::Edit> arrange(std::span<const forms::Field> fields, const WidgetKey& primary,
                                    std::span<const WidgetKey> others, ArrangeOp op) {
  const forms::Widget* anchor = widget_of(fields, primary);
  if (!anchor) return std::nullopt;
  std::vector<Item> items;
  for (const WidgetKey& key : others) {
    if (const forms::Widget* widget = widget_of(fields, key)) items.push_back({key, widget->rect, widget->rect});
  }
  if (items.empty()) return std::nullopt;
  if (op == ArrangeOp::DistributeHorizontally || op == ArrangeOp::DistributeVertically) {
    items.push_back({primary, anchor->rect, anchor->rect});
    // With two items the outer edges are both fixed, which leaves nothing to distribute.
    if (items.size() < 3) return std::nullopt;
    distribute(items, op == ArrangeOp::DistributeHorizontally);
  } else {
    for (Item& item : items) item.after = aligned(item.before, anchor->rect, op);
  }
  engine::Batch batch{std::string(group_label(op)), {}};
  for (const Item& item : items) {
    if (rects_differ(item.after, item.before)) batch.edits.push_back(widget_rect_edit(item.key, item.after));
  }
  if (batch.edits.empty()) return std::nullopt;
  return engine::Edit(std::move(batch));
}

}  // namespace vl::desktop::prepare

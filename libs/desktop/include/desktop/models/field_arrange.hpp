// Lining the selected widgets up with the primary one, spreading them with
// equal gaps, or giving them its size: the geometry and the one compound
// edit it makes. Pure logic on the form's field records.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "desktop/models/field_selection.hpp"
#include "engine/edit.hpp"
#include "forms/field.hpp"

namespace vl::desktop::prepare {

enum class ArrangeOp : std::uint8_t {
  Left,
  Right,
  Top,
  Bottom,
  CentreHorizontally,
  CentreVertically,
  DistributeHorizontally,
  DistributeVertically,
  MatchWidth,
  MatchHeight,
  MatchBoth,
};
// The bulk commands of the field dialogs are the same operations.
using BulkOp = ArrangeOp;

// The field menu's entry: "Left" ... "Both" (English; shown translated).
std::string_view menu_label(ArrangeOp op);
// "Align fields", "Distribute fields" or "Match field sizes": the menu's
// heading and the undo entry.
std::string_view group_label(ArrangeOp op);

// One "Change field properties" per widget that moves, as one step labelled
// with the group; none when the primary is gone, nothing else is selected,
// fewer than three widgets are distributed, or nothing would move.
std::optional<engine::Edit> arrange(std::span<const forms::Field> fields, const WidgetKey& primary,
                                    std::span<const WidgetKey> others, ArrangeOp op);

}  // namespace vl::desktop::prepare

// Prepare Form's widgets on one page: each outlined with its name, the
// selected ones in the accent blue, the primary with its corner handles
// (at its dragged place while it moves), and the rectangle a create or
// marquee drag spans.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "desktop/models/field_selection.hpp"

struct ImDrawList;

namespace vl::desktop::prepare {

struct PagePaint {
  std::uint64_t page = 0;
  const canvas::PagePlacement& placement;
  const render::inspect::PageGeometry& geometry;
  std::optional<std::array<float, 2>> pointer;
};

void paint_overlay(ImDrawList& list, const PrepareState& state, std::span<const forms::Field> fields,
                   const PagePaint& at);

}  // namespace vl::desktop::prepare

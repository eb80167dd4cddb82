// The drawing-scale inputs of the measuring panel: filled from the scale in
// force on a page, and turned into the edit that gives the page a
// measurement viewport under the typed scale.
#pragma once

#include <cstdint>
#include <string>

#include "base/result.hpp"
#include "desktop/models/measure_state.hpp"
#include "engine/measure_edits.hpp"
#include "engine/session.hpp"

namespace vl::desktop::measure_ui {

// The scale as the panel reads it out, "1 pt = {u} {unit}": u to the
// scale's decimals, with more (up to measure::kMaxPrecision) where those
// would keep fewer than two digits of it, and never rounded to 0.
std::string scale_text(const measure::Scale& scale);

// Page length 72 and the real distance, unit and precision that the scale
// at the page's top-left corner gives 72 points; unchanged when any of it
// can't be read.
void fill_scale_inputs(MeasureState& state, const engine::Document& document, std::uint64_t page);

// The viewport (the whole displayed page, or the typed rectangle in
// displayed page points) with the scale under which the page length reads
// the real distance; the library's refusal as text.
base::Result<engine::SetMeasurementScale, std::string> scale_edit(const MeasureState& state,
                                                                  const engine::Document& document, std::uint64_t page);

}  // namespace vl::desktop::measure_ui
